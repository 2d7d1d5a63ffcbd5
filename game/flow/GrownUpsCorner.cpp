// The grown-ups' corner: opened through the gate, closed by its cross or the back key.
#include "game/flow/GrownUpsCorner.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/StoredSettings.h"

namespace game {

// Opens a panel once the parental gate is passed and closes it by button or back key. Open hands
// the gate a callback that runs show; show and Close switch open_, the shared ForUI flag and the
// panel together. The static queries read the current instance and answer false when there is
// none.
void GrownUpsCorner::declareFields(bm::Fields<GrownUpsCorner>& f) {
  f.field("panel", &GrownUpsCorner::panel)
      .field("openButton", &GrownUpsCorner::openButton)
      .field("closeButton", &GrownUpsCorner::closeButton);
  f.method("Open", &GrownUpsCorner::Open)
      .method("Close", &GrownUpsCorner::Close)
      .method("VisitWebsite", &GrownUpsCorner::VisitWebsite)
      .method("VisitWebsitePolicy", &GrownUpsCorner::VisitWebsitePolicy);
}

void GrownUpsCorner::onCreate() { instance = this; }

void GrownUpsCorner::onStart() {
  if (auto* p = panel.get(); p && !open_) p->setActive(false);
  bm::Ref<GrownUpsCorner> self(this);
  if (auto* b = openButton.get())
    b->addListener([self] {
      if (auto* c = self.get()) c->Open();
    });
  if (auto* b = closeButton.get())
    b->addListener([self] {
      if (auto* c = self.get()) c->Close();
    });
}

void GrownUpsCorner::onDestroy() {
  // A newer corner may already have registered itself, and its entry must stay.
  if (instance.get() == this) instance.reset();
  // ForUI lives in GameManager, so a corner destroyed while open has to release it, but only if it
  // holds it.
  if (open_) GameManager::Instance().ForUI = false;
  open_ = false;
}

bool GrownUpsCorner::GrownUpPresent() {
  auto* c = instance.get();
  return c && c->open_;
}

bool GrownUpsCorner::TakesBackKey() {
  auto* c = instance.get();
  // Close clears open_ within the frame of the key press. If that was frame 100, scripts asking
  // later in frame 100 still get true, and in frame 101 false.
  return c && (c->open_ || c->backTakenFrame_ == bm::gameTime().frameCount());
}

void GrownUpsCorner::click() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->buttonClick);
}

void GrownUpsCorner::Open() {
  if (open_ || GameManager::Instance().ForUI) return;
  click();
  bm::Ref<GrownUpsCorner> self(this);
  auto* gate = ParentalGate::instance.get();
  if (!gate) return;
  // The answer may come after this corner is gone, so the callback checks its reference first.
  gate->Ask([self] {
    if (auto* c = self.get()) c->show();
  });
}

void GrownUpsCorner::show() {
  open_ = true;
  GameManager::Instance().ForUI = true;
  writeStoredSwitch(keys::Privacy, 1);
  if (auto* p = panel.get()) p->setActive(true);
}

void GrownUpsCorner::Close() {
  if (!open_) return;
  click();
  open_ = false;
  GameManager::Instance().ForUI = false;
  if (auto* p = panel.get()) p->setActive(false);
}

void GrownUpsCorner::onUpdate() {
  if (!open_ || !bm::input().backPressed()) return;
  backTakenFrame_ = bm::gameTime().frameCount();
  Close();
}

void GrownUpsCorner::VisitWebsite() {
  click();
  ParentalGate::OpenSitePage("/privacy-policy.html");
}

void GrownUpsCorner::VisitWebsitePolicy() {
  click();
  ParentalGate::OpenSitePage("/index.html");
}

}  // namespace game
