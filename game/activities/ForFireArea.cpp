// ForFireArea: the wood found, and the lighter's touch.
#include "game/activities/ForFireArea.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/core/PlayMoments.h"
#include "game/world/ItemMover.h"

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

void ForFireArea::onStart() {
  HasWood = CanBurn = false;
  lighters_.clear();
}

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
  } else {
    for (auto& place : checkForChild)
      if (place && place->childCount() > 0) {
        bm::Log::write(bm::LogLevel::Debug, "right Here");
        HasWood = true;
        break;
      }
  }
  // A lighter already in the area when the finger takes it: it came in no new way, yet it
  // is being brought to the logs.
  std::erase_if(lighters_, [](const LighterIn& l) { return !l.lighter.get(); });
  const bm::SceneObject* held = ItemMover::selectedItem.get();
  for (auto& l : lighters_) {
    // Held itself, or carried along by what the finger holds (a character with it in hand).
    bool carried = false;
    for (const bm::SceneObject* o = &l.lighter->obj(); o && held && !carried; o = o->parent()) carried = o == held;
    if (!carried) {
      l.lit = false;
    } else if (!l.lit && CanBurn) {
      l.lit = true;
      light();
    }
  }
}

void ForFireArea::onTriggerEnter(bm::Collider& other) {
  if (!other.obj().compareTag("Lighter")) return;
  LighterIn* in = nullptr;
  for (auto& l : lighters_)
    if (l.lighter.get() == &other) in = &l;
  if (!in) in = &lighters_.emplace_back(LighterIn{bm::Ref<bm::Collider>(&other), false});
  if (!CanBurn) return;
  in->lit = true;
  light();
}

void ForFireArea::onTriggerExit(bm::Collider& other) {
  std::erase_if(lighters_, [&other](const LighterIn& l) { return !l.lighter.get() || l.lighter.get() == &other; });
}

void ForFireArea::light() {
  bm::Log::write(bm::LogLevel::Debug, "Here");
  if (auto* ps = Fire.get()) ps->play();
  playEffect(FireSound);
  PlayMoments::activityDone(Fire ? Fire->obj().position() : obj().position(), ActivityDone::fireLit);
  HasWood = false;
  CanBurn = false;
  lit_ = true;
}

}  // namespace game
