// ForFireArea: the wood found, and the lighter's touch.
#include "game/activities/ForFireArea.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/ApplianceHelpers.h"

namespace game {

void ForFireArea::declareFields(bm::Fields<ForFireArea>& f) {
  f.field("checkForChild", &ForFireArea::checkForChild)
      .field("Fire", &ForFireArea::Fire)
      .field("FireSound", &ForFireArea::FireSound)
      .kept("lit", &ForFireArea::lit_)
      .afterRestore(&ForFireArea::showKeptFire);
}

void ForFireArea::showKeptFire() {
  if (!lit_) return;
  if (auto* ps = Fire.get()) ps->play();
}

void ForFireArea::onStart() { HasWood = CanBurn = false; }

void ForFireArea::onUpdate() {
  if (HasWood && !CanBurn) {
    CanBurn = true;
    bm::Log::write(bm::LogLevel::Debug, "left Here");
  }
  if (HasWood) {
    // Wood taken away before the lighter came: the fire is no longer ready.
    bool any = false;
    for (auto& place : checkForChild)
      if (place && place->childCount() > 0) any = true;
    if (!any) HasWood = CanBurn = false;
    return;
  }
  for (auto& place : checkForChild)
    if (place && place->childCount() > 0) {
      bm::Log::write(bm::LogLevel::Debug, "right Here");
      HasWood = true;
      break;
    }
}

void ForFireArea::onTriggerEnter(bm::Collider& other) {
  if (!other.obj().compareTag("Lighter") || !CanBurn) return;
  bm::Log::write(bm::LogLevel::Debug, "Here");
  if (auto* ps = Fire.get()) ps->play();
  playEffect(FireSound);
  HasWood = false;
  CanBurn = false;
  lit_ = true;
}

}  // namespace game
