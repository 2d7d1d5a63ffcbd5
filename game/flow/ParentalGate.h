// The parental gate: everything that leaves the game (the store page, the maker's web
// pages) and every grown-ups' question (the advert consent, the grown-ups' corner) waits
// behind it. A grown-up is asked, in words, for four digits ("seven, two, five, one") and
// taps them on a keypad; each digit given shows as a filled mark. A wrong digit says so (the
// window shakes, a soft sound, its mark turns red) before four new digits are asked, and the
// third wrong digit closes the gate.
//
// A child who cannot read gets through one opening by chance about three times in ten
// thousand. So that mashing cannot simply reopen it again and again, an opening that saw a
// key and did not pass counts as failed; after three failed openings in a row the gate waits
// 30 s before it asks again, and each further failure doubles the wait, up to 5 min. While it
// waits it shows a clock and a countdown instead of the keypad. Passing clears the count.
// The count and the wait belong to the run, not to a scene, so leaving the room does not
// reset them; they run on real time, so a paused game does not stop them either.
//
// The odds against mashing. One try is four right digits in a row: 1 in 10^4. An opening
// allows three tries: 3.0 in 10^4. The waits then bound the openings by the clock, whatever
// the pace: 3 free, 4 more within the first 450 s (after 30, 60, 120 and 240 s), then one
// every 300 s, so about 18 in the first hour and 12 in each hour after. A child pressing
// keys ten times a second for 100,000 presses (2.8 hours) gets about 38 openings: one chance
// in about 90 of getting through. 100,000 taps anywhere on the screen at five a second
// (5.6 hours) get about 72 openings that count, and the cross ends many of them before their
// third try: about one chance in 60.
// Without the waits the same 100,000 presses gave about 30,000 openings and nine passes.
//
// While it shows it holds the input: ForUI, the drag lock and the camera lock, each given
// back as it was when the gate closes. The back key closes it and goes no further.
//
// The addresses it opens are content (fields of the gate in its template), so a new store
// or site never needs new code. Inside the grown-ups' corner (already behind the gate) the
// links open at once.
#pragma once
#include "engine/core/StaticReset.h"
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The gate's failed openings in a row and the wait they earned.
struct GateStrikes {
  int failedInARow = 0;
  float lastWait = 0;     // the wait the last failure earned (0: none yet)
  double waitUntil = -1;  // real time the gate may ask again
};

class ParentalGate : public bm::Behaviour {
 public:
  static inline bm::Ref<ParentalGate> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  // How the gate stands against mashing, for the whole run.
  static constexpr int kFreeFailures = 3;      // failed openings in a row before it waits
  static constexpr float kFirstWait = 30;      // seconds
  static constexpr float kLongestWait = 300;   // seconds
  static constexpr float kWrongFeedback = 0.6f;  // seconds of shake before the new question
  static inline GateStrikes strikes;
  static inline bm::ResetWithEngine strikesReset{strikes};

  bm::ObjectRef panel;
  bm::Ref<bm::RectTransform> window;  // shaken on a wrong digit
  bm::Ref<bm::Text> question;         // the four digits, in words
  bm::Ref<bm::Text> entered;          // a star for each digit given so far (optional)
  std::vector<bm::Ref<bm::Image>> marks;  // one mark per digit asked
  std::vector<bm::Ref<bm::Button>> keys;  // the digits 0 to 9, in order
  bm::Ref<bm::Button> cancelButton;
  std::vector<bm::ObjectRef> askView;  // shown while it asks (heading, question, marks, keys)
  bm::ObjectRef waitView;              // shown while it waits
  bm::Ref<bm::Text> waitText;          // the countdown
  bm::AudioClipPtr keySound;
  bm::AudioClipPtr wrongSound;
  bm::Color markEmpty{0.733f, 0.663f, 0.878f, 1};  // mist
  bm::Color markGiven{0.478f, 0.392f, 0.690f, 1};  // lilac
  bm::Color markWrong{0.878f, 0.314f, 0.431f, 1};  // berry
  // Where links lead.
  std::string storeAddress = "market://details?id=";
  std::string storeWebAddress = "https://play.google.com/store/apps/details?id=";
  std::string applicationId;
  std::string siteAddress;

  static void declareFields(bm::Fields<ParentalGate>& f);
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  // Opens the gate; `onPass` runs once it is passed. False (and nothing runs) when the
  // scene has no gate or one is already open. While it waits it opens on its countdown.
  bool Ask(std::function<void()> onPass);
  void Cancel();
  void KeyPressed(int digit);
  bool isOpen() const;
  // It shows the countdown rather than the keypad.
  bool isWaiting() const;
  // A wrong digit is being shown; keys do nothing meanwhile.
  bool showingWrong() const { return feedbackLeft_ > 0; }
  // The digits asked for now (tests play the grown-up).
  const std::vector<int>& asked() const { return asked_; }
  // Seconds left of the wait (0 when it may ask).
  static float WaitLeft();

  // The back key of this frame belongs to a grown-ups' pop-up (the gate or the corner is
  // open, or one of them closed on it): an exit confirmation or a way out leaves it alone.
  static bool TakesBackKey();

  // The game's store page (market address on a phone, its web page on a desktop) and a
  // page of the maker's site, each behind the gate of the current scene.
  static bool OpenStorePage(const std::string& id);
  static bool OpenSitePage(const std::string& path);
  // Any address, behind the gate (a store address opens its web page on a desktop).
  static bool OpenAddress(const std::string& url);
  // The store identifier the content gives the game.
  static std::string ApplicationId();
  // Runs `action` at once when a grown-up is already past the gate (the grown-ups' corner is
  // open), otherwise asks the gate first. False when there is no gate to ask.
  static bool ForGrownUps(std::function<void()> action);

 private:
  void newQuestion();
  void showMarks(int wrongAt);
  void showView();
  void close(bool passed);
  void play(const bm::AudioClipPtr& clip);
  std::vector<int> asked_;
  size_t given_ = 0;
  int wrong_ = 0;
  bool pressedAny_ = false;    // this opening saw a key
  float feedbackLeft_ = 0;     // seconds of the wrong-digit shake still to go
  bool closeAfterFeedback_ = false;
  bool waitingShown_ = false;  // the countdown is what shows
  bm::Vec2 windowHome_{};
  bool haveWindowHome_ = false;
  uint64_t backTakenFrame_ = ~0ull;
  std::function<void()> onPass_;
  bool held_ = false;
  bool hadForUI_ = false, hadDrag_ = false, hadCamera_ = false;
};

}  // namespace game
