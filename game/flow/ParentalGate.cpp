// The parental gate's keypad, its question and the links behind it.
#include "game/flow/ParentalGate.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace game {
namespace {
// Holds back an action until four digits, asked in words, are tapped in order. The static openers
// build an address and hand Ask a callback; Ask takes the input locks and shows the panel,
// KeyPressed checks each digit, and the last right one closes the gate and runs the callback. The
// current gate is found through the static instance, set on creation and cleared on destruction.
// held_ marks an open gate, and the three saved lock values mean something only while it is true.
const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
constexpr size_t kDigits = 4;
constexpr int kTries = 3;  // wrong digits before the gate closes by itself
}  // namespace

void ParentalGate::declareFields(bm::Fields<ParentalGate>& f) {
  f.field("panel", &ParentalGate::panel)
      .field("question", &ParentalGate::question)
      .field("entered", &ParentalGate::entered)
      .field("keys", &ParentalGate::keys)
      .field("cancelButton", &ParentalGate::cancelButton)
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
  if (auto* p = panel.get()) p->setActive(false);
  bm::Ref<ParentalGate> self(this);
  // The index in keys is the digit itself, so keys[7] must be the button showing 7; an empty entry
  // is skipped without shifting the others.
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
  // Another gate may already have put itself here, and then it must stay.
  if (instance.get() == this) instance.reset();
  if (!held_) return;
  // Going with its scene: whatever held the input when it opened has gone too, so the next
  // scene starts with every lock free rather than with what was held back then.
  hadForUI_ = hadDrag_ = hadCamera_ = false;
  close();
}

bool ParentalGate::isOpen() const { return held_; }

bool ParentalGate::Ask(std::function<void()> onPass) {
  // A second opening would save the raised locks as the state to give back, and they would stay
  // raised after closing.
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
  onPass_ = std::move(onPass);
  newQuestion();
  if (auto* p = panel.get()) p->setActive(true);
  return true;
}

// Draws fresh digits and forgets the progress, but leaves wrong_ alone, so the tries run on across
// questions.
void ParentalGate::newQuestion() {
  asked_.clear();
  given_ = 0;
  std::string words;
  for (size_t i = 0; i < kDigits; ++i) {
    // Each value indexes kWords, so it has to stay within 0 to 9.
    asked_.push_back(bm::device().randomRange(0, 10));
    words += std::string(i ? ", " : "") + kWords[asked_.back()];
  }
  if (auto* q = question.get()) q->text = "Grown-ups: tap " + words;
  if (auto* e = entered.get()) e->text.clear();
}

void ParentalGate::KeyPressed(int digit) {
  if (!held_) return;
  // Compared by position: with 7, 2, 5, 1 asked and two given, only 5 is accepted next.
  if (given_ >= asked_.size() || asked_[given_] != digit) {
    // A wrong digit starts again with new ones, so tapping along never walks through; a few
    // wrong ones close the gate, and it must be opened again from its button.
    if (++wrong_ >= kTries) {
      close();
      return;
    }
    newQuestion();
    return;
  }
  ++given_;
  if (auto* e = entered.get()) {
    e->text.clear();
    for (size_t i = 0; i < given_; ++i) e->text += i ? " *" : "*";
  }
  if (given_ < asked_.size()) return;
  // close() empties onPass_, so the callback is taken out first. It runs after the locks are given
  // back, and may itself open the gate again.
  auto pass = std::move(onPass_);
  close();
  if (pass) pass();
}

void ParentalGate::Cancel() {
  if (held_) close();
}

void ParentalGate::close() {
  held_ = false;
  onPass_ = nullptr;
  auto& gm = GameManager::Instance();
  gm.ForUI = hadForUI_;
  ItemMover::stop = hadDrag_;
  CameraController::stop = hadCamera_;
  if (auto* p = panel.get()) p->setActive(false);
}

bool ParentalGate::OpenStorePage(const std::string& id) {
  auto* g = instance.get();
  if (!g) {
    bm::logWarning("parental gate: this scene has none, so the store page stays closed");
    return false;
  }
  // The addresses are built now and captured by value, because the callback runs later, when these
  // locals are gone.
  const std::string url = g->storeAddress + id;
  const std::string web = g->storeWebAddress.empty() ? std::string() : g->storeWebAddress + id;
  return g->Ask([url, web] { bm::device().openUrl(url, web); });
}

bool ParentalGate::OpenSitePage(const std::string& path) {
  auto* g = instance.get();
  if (!g || g->siteAddress.empty()) {
    bm::logWarning("parental gate: no gate or no site address here, so the page stays closed");
    return false;
  }
  const std::string url = g->siteAddress + path;
  return g->Ask([url] { bm::device().openUrl(url); });
}

bool ParentalGate::OpenAddress(const std::string& url) {
  auto* g = instance.get();
  if (!g) {
    bm::logWarning("parental gate: this scene has none, so the address stays closed");
    return false;
  }
  std::string web;
  // Tests for the store prefix at position 0; what follows it is the id, which is put behind the
  // web prefix. An address without that prefix leaves web empty.
  if (!g->storeAddress.empty() && url.rfind(g->storeAddress, 0) == 0 && !g->storeWebAddress.empty())
    web = g->storeWebAddress + url.substr(g->storeAddress.size());
  return g->Ask([url, web] { bm::device().openUrl(url, web); });
}

std::string ParentalGate::ApplicationId() {
  auto* g = instance.get();
  return g ? g->applicationId : std::string();
}

}  // namespace game
