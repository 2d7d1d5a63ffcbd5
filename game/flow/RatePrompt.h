// The rate prompt: after the child has moved about the house for a while, a grown-up is
// asked whether they would rate the game. Rooms count "custom events" (a room entered, a
// mini-game started) and ask it to show itself; it decides alone, by its counters in the
// settings store:
//   - it shows once the count reaches `eventsBeforeAsking`,
//   - "not now" puts it off for `eventsAfterNotNow` more events,
//   - "rate" (which goes on to the store page behind the parental gate) and "never" end it
//     for good.
// While it shows it raises ForUI, the drag lock and the camera lock; each answer clears all
// three. Its pictures carry the meaning; its short text is for the grown-up.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace game {

class RatePrompt : public bm::Behaviour {
 public:
  static inline bm::Ref<RatePrompt> instance;

  // Keys of its own in the settings store.
  static constexpr const char* kEventsKey = "RatePromptEvents";
  static constexpr const char* kNextAtKey = "RatePromptNextAt";
  static constexpr const char* kDoneKey = "RatePromptDone";

  bm::ObjectRef panel;
  bm::Ref<bm::Button> rateButton;
  bm::Ref<bm::Button> notNowButton;
  bm::Ref<bm::Button> neverButton;
  int eventsBeforeAsking = 6;
  int eventsAfterNotNow = 12;

  static void declareFields(bm::Fields<RatePrompt>& f);
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // One more custom event (kept even in a scene without a prompt).
  static void AddCustomEvent();
  // Shows the prompt of the current scene if its conditions allow it; true when shown.
  static bool ShowIfReady();

  void Rate();
  void NotNow();
  void Never();
  bool isOpen() const { return shown_; }

 private:
  bool ready() const;
  void show();
  void answer();
  bool shown_ = false;
  bool bound_ = false;
};

}  // namespace game
