// The parental gate's keypad, its answers, its wait against mashing and the links behind it.
#include "game/flow/ParentalGate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace game {
namespace {
// Holds an action back until four digits, asked in words, have been tapped in order. The static
// openers build an address and pass through ForGrownUps to Ask, which saves and raises the input
// locks and shows the keypad or the countdown. KeyPressed checks each digit, while onUpdate runs
// the shake, the countdown and the back key. Each way out ends in close, which gives the locks
// back and settles the strikes. The strikes are static and outlive the gate's scene; held_ marks
// an opening in progress and guards the rest.
const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
constexpr size_t kDigits = 4;
constexpr int kTries = 3;  // wrong digits before the gate closes by itself

double now() { return bm::gameTime().unscaledTime(); }
uint64_t frameNow() { return bm::gameTime().frameCount(); }

void show(const bm::ObjectRef& o, bool on) {
  if (auto* x = o.get()) x->setActive(on);
}

// "0:30", "4:05": a grown-up reads it at a glance.
std::string clock(float seconds) {
  // Rounds up, so a wait with any time left never reads 0:00: 29.2 s shows as 0:30, and 64.5 s as
  // 1:05.
  const int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
  const int m = s / 60, r = s % 60;
  return std::to_string(m) + ":" + (r < 10 ? "0" : "") + std::to_string(r);
}
}  // namespace

void ParentalGate::declareFields(bm::Fields<ParentalGate>& f) {
  f.field("panel", &ParentalGate::panel)
      .field("window", &ParentalGate::window)
      .field("question", &ParentalGate::question)
      .field("entered", &ParentalGate::entered)
      .field("marks", &ParentalGate::marks)
      .field("keys", &ParentalGate::keys)
      .field("cancelButton", &ParentalGate::cancelButton)
      .field("askView", &ParentalGate::askView)
      .field("waitView", &ParentalGate::waitView)
      .field("waitText", &ParentalGate::waitText)
      .field("keySound", &ParentalGate::keySound)
      .field("wrongSound", &ParentalGate::wrongSound)
      .field("markEmpty", &ParentalGate::markEmpty)
      .field("markGiven", &ParentalGate::markGiven)
      .field("markWrong", &ParentalGate::markWrong)
      .field("storeAddress", &ParentalGate::storeAddress)
      .field("storeWebAddress", &ParentalGate::storeWebAddress)
      .field("applicationId", &ParentalGate::applicationId)
      .field("siteAddress", &ParentalGate::siteAddress);
  f.method("Cancel", &ParentalGate::Cancel);
}

void ParentalGate::onCreate() {
  instance = this;
  // The advertising manager's own store link comes through here too.
  MobAdsNetwork::askParentToOpen = [](const std::string& address) { OpenAddress(address); };
}

void ParentalGate::onStart() {
  // An Ask may come before this runs; hiding the panel then would leave the locks held with
  // nothing on screen to answer.
  if (auto* p = panel.get(); p && !held_) p->setActive(false);
  bm::Ref<ParentalGate> self(this);
  // A key's place in the list is the digit it enters, so the content must keep them in order from
  // 0.
  for (size_t i = 0; i < keys.size(); ++i)
    if (auto* b = keys[i].get())
      b->addListener([self, i] {
        if (auto* g = self.get()) g->KeyPressed(static_cast<int>(i));
      });
  if (auto* c = cancelButton.get())
    c->addListener([self] {
      if (auto* g = self.get()) g->Cancel();
    });
}

void ParentalGate::onDestroy() {
  // A newer gate may already have put itself here in onCreate, and its entry must survive this
  // one's end.
  if (instance.get() == this) instance.reset();
  if (!held_) return;
  // Going with its scene: whatever held the input when it opened has gone too, so the next
  // scene starts with every lock free rather than with what was held back then.
  hadForUI_ = hadDrag_ = hadCamera_ = false;
  // This still counts as a failed opening if a key was pressed, so leaving the scene does not save
  // a strike.
  close(false);
}

bool ParentalGate::isOpen() const { return held_; }

// A negative waitUntil means no wait was earned. With waitUntil at 130 and the clock at 118 this
// gives 12; once the time is past it gives 0.
float ParentalGate::WaitLeft() {
  if (strikes.waitUntil < 0) return 0;
  return static_cast<float>(std::max(0.0, strikes.waitUntil - now()));
}

bool ParentalGate::isWaiting() const { return held_ && waitingShown_; }

// The frame stamp covers the order of updates: if the gate closes on the key before
// ExitPopUp::onUpdate runs in the same frame, held_ is already false, yet the press must not open
// the exit confirmation too.
bool ParentalGate::TakesBackKey() {
  if (auto* g = instance.get(); g && (g->held_ || g->backTakenFrame_ == frameNow())) return true;
  return GrownUpsCorner::TakesBackKey();
}

// A second call while the gate is open is refused and its action dropped. Without that check the
// gate would save its own raised locks as the earlier state, and close would leave the input
// locked.
bool ParentalGate::Ask(std::function<void()> onPass) {
  if (held_) return false;
  auto& gm = GameManager::Instance();
  hadForUI_ = gm.ForUI;
  hadDrag_ = ItemMover::stop;
  hadCamera_ = CameraController::stop;
  gm.ForUI = true;
  ItemMover::stop = true;
  CameraController::stop = true;
  held_ = true;
  wrong_ = 0;
  pressedAny_ = false;
  feedbackLeft_ = 0;
  closeAfterFeedback_ = false;
  onPass_ = std::move(onPass);
  if (auto* p = panel.get()) p->setActive(true);
  if (auto* w = window.get()) {
    // The resting place is read at each opening. The shake is laid over it and close returns to
    // it, so the offsets never add up.
    windowHome_ = w->anchoredPosition;
    haveWindowHome_ = true;
  }
  waitingShown_ = WaitLeft() > 0;
  if (!waitingShown_) newQuestion();
  showView();
  return true;
}

void ParentalGate::showView() {
  for (auto& o : askView) show(o, !waitingShown_);
  show(waitView, waitingShown_);
  if (waitingShown_)
    if (auto* t = waitText.get()) t->text = "Time for a little break. The keypad comes back in " + clock(WaitLeft()) + ".";
}

void ParentalGate::newQuestion() {
  asked_.clear();
  given_ = 0;
  std::string words;
  for (size_t i = 0; i < kDigits; ++i) {
    // Each digit is drawn by itself, so the same one may come twice. kWords has ten entries, so
    // the draw must stay within 0 to 9.
    asked_.push_back(bm::device().randomRange(0, 10));
    words += std::string(i ? ",  " : "") + kWords[asked_.back()];
  }
  if (auto* q = question.get()) q->text = words;
  if (auto* e = entered.get()) e->text.clear();
  showMarks(-1);
}

// Passing -1 matches no mark, so none turns red. With two digits given and wrongAt 2, the first
// two marks show as given, the third as wrong, the fourth as empty, and the text reads "* *".
void ParentalGate::showMarks(int wrongAt) {
  for (size_t i = 0; i < marks.size(); ++i) {
    auto* m = marks[i].get();
    if (!m) continue;
    if (static_cast<int>(i) == wrongAt) m->color = markWrong;
    else m->color = i < given_ ? markGiven : markEmpty;
  }
  if (auto* e = entered.get()) {
    e->text.clear();
    for (size_t i = 0; i < given_; ++i) e->text += i ? " *" : "*";
  }
}

void ParentalGate::play(const bm::AudioClipPtr& clip) {
  if (!clip) return;
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

void ParentalGate::KeyPressed(int digit) {
  // Nothing counts while it waits or while a wrong digit is being shown: mashing through the
  // shake gains nothing.
  if (!held_ || waitingShown_ || feedbackLeft_ > 0) return;
  pressedAny_ = true;
  // The length test comes first so that asked_ is not read past its end.
  if (given_ >= asked_.size() || asked_[given_] != digit) {
    // A wrong digit: its mark turns red, the window shakes and sounds, then new digits are
    // asked (or, the third time, the gate closes), so tapping along never walks through.
    showMarks(static_cast<int>(given_));
    play(wrongSound);
    feedbackLeft_ = kWrongFeedback;
    // The count runs over the whole opening: right digits and new questions do not lower it, and
    // Ask alone sets it back to zero. Misses one and two lead to a new question, the third to
    // closing.
    closeAfterFeedback_ = ++wrong_ >= kTries;
    return;
  }
  play(keySound);
  ++given_;
  showMarks(-1);
  if (given_ < asked_.size()) return;
  // The action is moved out first because close empties onPass_. It runs last, with the locks
  // given back, so it may raise its own or ask again without close undoing that.
  auto pass = std::move(onPass_);
  close(true);
  if (pass) pass();
}

void ParentalGate::onUpdate() {
  if (!held_) return;
  if (bm::input().backPressed()) {
    // Stamped before Cancel, since afterwards held_ no longer tells TakesBackKey whose press it
    // was.
    backTakenFrame_ = frameNow();
    Cancel();
    return;
  }
  const float dt = bm::gameTime().unscaledDeltaTime();
  if (feedbackLeft_ > 0) {
    feedbackLeft_ -= dt;
    auto* w = window.get();
    if (feedbackLeft_ > 0) {
      // A quick side-to-side shake that settles: "no" without a word.
      const float t = kWrongFeedback - feedbackLeft_;
      // The swing fades with the time left: up to 24 units at the start, at most 12 when 0.3 s of
      // the 0.6 s remain, and none at the end.
      const float dx = 24 * std::sin(t * 40) * (feedbackLeft_ / kWrongFeedback);
      if (w && haveWindowHome_) w->anchoredPosition = {windowHome_.x + dx, windowHome_.y};
      return;
    }
    feedbackLeft_ = 0;
    if (w && haveWindowHome_) w->anchoredPosition = windowHome_;
    if (closeAfterFeedback_) {
      close(false);
      return;
    }
    newQuestion();
    return;
  }
  if (waitingShown_) {
    if (WaitLeft() > 0) {
      showView();  // the countdown
      return;
    }
    // Cleared before showView, which reads it to choose the view, and before any key can count,
    // since KeyPressed ignores taps while it is set.
    waitingShown_ = false;
    newQuestion();
    showView();
  }
}

// Closing without having pressed a key costs nothing, and neither does closing the countdown,
// where taps are not counted.
void ParentalGate::Cancel() {
  if (held_) close(false);
}

void ParentalGate::close(bool passed) {
  if (!held_) return;
  held_ = false;
  onPass_ = nullptr;
  if (passed) {
    strikes = {};
  } else if (pressedAny_) {
    // A failed opening. The first few are free; from then on each earns a wait, doubling.
    if (++strikes.failedInARow >= kFreeFailures) {
      // The first two failures earn no wait. The third gives 30 s, then 60, 120 and 240; the next
      // would be 480 and is held at 300 from there on.
      strikes.lastWait = strikes.lastWait <= 0 ? kFirstWait : std::min(kLongestWait, strikes.lastWait * 2);
      strikes.waitUntil = now() + strikes.lastWait;
    }
  }
  feedbackLeft_ = 0;
  waitingShown_ = false;
  if (auto* w = window.get(); w && haveWindowHome_) w->anchoredPosition = windowHome_;
  auto& gm = GameManager::Instance();
  gm.ForUI = hadForUI_;
  ItemMover::stop = hadDrag_;
  CameraController::stop = hadCamera_;
  if (auto* p = panel.get()) p->setActive(false);
}

// True means the action ran or the gate has opened to ask, not that anyone passed. It is false as
// well when the gate is already open.
bool ParentalGate::ForGrownUps(std::function<void()> action) {
  if (GrownUpsCorner::GrownUpPresent()) {
    if (action) action();
    return true;
  }
  auto* g = instance.get();
  if (!g) {
    bm::logWarning("parental gate: this scene has none, so the grown-ups' question stays closed");
    return false;
  }
  return g->Ask(std::move(action));
}

// A gate is needed even when a grown-up is already present, because the addresses are its fields.
// The finished strings are captured by value, so the action does not depend on the gate later.
bool ParentalGate::OpenStorePage(const std::string& id) {
  auto* g = instance.get();
  if (!g) {
    bm::logWarning("parental gate: this scene has none, so the store page stays closed");
    return false;
  }
  const std::string url = g->storeAddress + id;
  // With no web address set the second one stays empty instead of becoming a bare id.
  const std::string web = g->storeWebAddress.empty() ? std::string() : g->storeWebAddress + id;
  return ForGrownUps([url, web] { bm::device().openUrl(url, web); });
}

bool ParentalGate::OpenSitePage(const std::string& path) {
  auto* g = instance.get();
  if (!g || g->siteAddress.empty()) {
    bm::logWarning("parental gate: no gate or no site address here, so the page stays closed");
    return false;
  }
  const std::string url = g->siteAddress + path;
  return ForGrownUps([url] { bm::device().openUrl(url); });
}

bool ParentalGate::OpenAddress(const std::string& url) {
  auto* g = instance.get();
  if (!g) {
    bm::logWarning("parental gate: this scene has none, so the address stays closed");
    return false;
  }
  // Stays empty unless the address starts with storeAddress; then whatever follows that prefix is
  // put after storeWebAddress.
  std::string web;
  if (!g->storeAddress.empty() && url.rfind(g->storeAddress, 0) == 0 && !g->storeWebAddress.empty())
    web = g->storeWebAddress + url.substr(g->storeAddress.size());
  return ForGrownUps([url, web] { bm::device().openUrl(url, web); });
}

std::string ParentalGate::ApplicationId() {
  auto* g = instance.get();
  return g ? g->applicationId : std::string();
}

}  // namespace game
