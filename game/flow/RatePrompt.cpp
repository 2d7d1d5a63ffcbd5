// The rate prompt's counters, its showing and its three answers.
#include "game/flow/RatePrompt.h"

#include <algorithm>
#include <climits>

#include "engine/settings/Settings.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/ParentalGate.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace game {
namespace {
// Decides from counters in the settings store when to ask for a rating, and holds the input while
// it asks. Rooms add events and call ShowIfReady, which raises the three locks; each answer lowers
// them and then stores what decides the next showing. The counters outlive the scene, while shown_
// belongs to one prompt object.
void setLocks(bool on) {
  GameManager::Instance().ForUI = on;
  ItemMover::stop = on;
  CameraController::stop = on;
}
void click() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->buttonClick);
}
}  // namespace

void RatePrompt::declareFields(bm::Fields<RatePrompt>& f) {
  f.field("panel", &RatePrompt::panel)
      .field("rateButton", &RatePrompt::rateButton)
      .field("notNowButton", &RatePrompt::notNowButton)
      .field("neverButton", &RatePrompt::neverButton)
      .field("eventsBeforeAsking", &RatePrompt::eventsBeforeAsking)
      .field("eventsAfterNotNow", &RatePrompt::eventsAfterNotNow);
  f.method("Rate", &RatePrompt::Rate).method("NotNow", &RatePrompt::NotNow).method("Never", &RatePrompt::Never);
}

void RatePrompt::onCreate() { instance = this; }

void RatePrompt::onStart() {
  // Another behaviour's start may already have shown it this frame.
  if (auto* p = panel.get(); p && !shown_) p->setActive(false);
  if (bound_) return;
  bound_ = true;
  bm::Ref<RatePrompt> self(this);
  auto bind = [&self](const bm::Ref<bm::Button>& b, void (RatePrompt::*op)()) {
    if (auto* x = b.get()) x->addListener([self, op] {
        if (auto* r = self.get()) (r->*op)();
      });
  };
  bind(rateButton, &RatePrompt::Rate);
  bind(notNowButton, &RatePrompt::NotNow);
  bind(neverButton, &RatePrompt::Never);
}

void RatePrompt::onDestroy() {
  if (instance.get() == this) instance.reset();
  if (shown_) {  // the scene went with the question open: the next one starts free
    shown_ = false;
    setLocks(false);
  }
}

void RatePrompt::AddCustomEvent() {
  auto& s = bm::settings();
  // A negative stored count is taken as 0, and a count at INT_MAX stays there instead of
  // overflowing.
  const int n = std::max(0, s.getInt(kEventsKey));
  s.setInt(kEventsKey, n == INT_MAX ? n : n + 1);
}

bool RatePrompt::ready() const {
  auto& s = bm::settings();
  if (s.getInt(kDoneKey) != 0) return false;
  const int n = s.getInt(kEventsKey);
  // The later of the two marks wins: with the default 6 and a stored mark of 18, a count of 17 is
  // not ready and 18 is.
  return n >= std::max(eventsBeforeAsking, s.getInt(kNextAtKey));
}

bool RatePrompt::ShowIfReady() {
  auto* r = instance.get();
  // Never over another pop-up: the child would be left with two things holding the input.
  if (!r || r->shown_ || GameManager::Instance().ForUI || !r->ready()) return false;
  r->show();
  return true;
}

void RatePrompt::show() {
  shown_ = true;
  setLocks(true);
  if (auto* p = panel.get()) p->setActive(true);
}

// Shared by the three answers. Clearing shown_ makes further presses do nothing, as each answer
// checks it first.
void RatePrompt::answer() {
  click();
  shown_ = false;
  setLocks(false);
  if (auto* p = panel.get()) p->setActive(false);
}

void RatePrompt::Rate() {
  if (!shown_) return;
  // Must come before the gate opens: the gate saves the locks and gives them back on closing, so
  // it has to find them lowered.
  answer();
  bm::settings().setInt(kDoneKey, 1);
  ParentalGate::OpenStorePage(ParentalGate::ApplicationId());
}

void RatePrompt::NotNow() {
  if (!shown_) return;
  answer();
  const int n = std::max(0, bm::settings().getInt(kEventsKey));
  // With the default 12, answering at count 6 stores 18; near the top of the range the mark stops
  // at INT_MAX.
  bm::settings().setInt(kNextAtKey, n > INT_MAX - eventsAfterNotNow ? INT_MAX : n + std::max(1, eventsAfterNotNow));
}

void RatePrompt::Never() {
  if (!shown_) return;
  answer();
  bm::settings().setInt(kDoneKey, 1);
}

}  // namespace game
