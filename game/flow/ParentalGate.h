// The parental gate: everything that leaves the game (the store page, the maker's web
// pages) waits behind it. A grown-up is asked, in words, for four digits ("seven, two,
// five, one") and taps them on a keypad. A child who cannot read yet gets through only by
// chance: a wrong digit asks four new ones, and the third wrong digit closes the gate, so
// one opening lets random tapping through about three times in ten thousand. The cross goes
// back to the game.
// While it shows it holds the input: ForUI, the drag lock and the camera lock, each given
// back as it was when the gate closes.
//
// The addresses it opens are content (fields of the gate in its template), so a new store
// or site never needs new code.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class ParentalGate : public bm::Behaviour {
 public:
  static inline bm::Ref<ParentalGate> instance;

  bm::ObjectRef panel;
  bm::Ref<bm::Text> question;
  bm::Ref<bm::Text> entered;  // a dot for each digit given so far
  std::vector<bm::Ref<bm::Button>> keys;  // the digits 0 to 9, in order
  bm::Ref<bm::Button> cancelButton;
  // Where links lead.
  std::string storeAddress = "market://details?id=";
  std::string storeWebAddress = "https://play.google.com/store/apps/details?id=";
  std::string applicationId;
  std::string siteAddress;

  static void declareFields(bm::Fields<ParentalGate>& f);
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // Opens the gate; `onPass` runs once it is passed. False (and nothing runs) when the
  // scene has no gate or one is already open.
  bool Ask(std::function<void()> onPass);
  void Cancel();
  void KeyPressed(int digit);
  bool isOpen() const;
  // The digits asked for now (tests play the grown-up).
  const std::vector<int>& asked() const { return asked_; }

  // The game's store page (market address on a phone, its web page on a desktop) and a
  // page of the maker's site, each behind the gate of the current scene.
  static bool OpenStorePage(const std::string& id);
  static bool OpenSitePage(const std::string& path);
  // Any address, behind the gate (a store address opens its web page on a desktop).
  static bool OpenAddress(const std::string& url);
  // The store identifier the content gives the game.
  static std::string ApplicationId();

 private:
  void newQuestion();
  void close();
  std::vector<int> asked_;
  size_t given_ = 0;
  int wrong_ = 0;
  std::function<void()> onPass_;
  bool held_ = false;
  bool hadForUI_ = false, hadDrag_ = false, hadCamera_ = false;
};

}  // namespace game
