// ForBaking: readiness, the tap, the 4 s bake and the door opening at the end.
#include "game/activities/ForBaking.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/LockerObject.h"
#include "game/core/GameManager.h"
#include "game/core/PlayMoments.h"

namespace game {

void ForBaking::declareFields(bm::Fields<ForBaking>& f) {
  f.field("OvenPlacingArea", &ForBaking::OvenPlacingArea)
      .field("BakedChicken", &ForBaking::BakedChicken)
      .field("ovenDoor", &ForBaking::ovenDoor)
      .field("myCollider", &ForBaking::myCollider)
      .field("Chicken", &ForBaking::Chicken)
      .field("rawLooks", &ForBaking::rawLooks)
      .field("bakedLooks", &ForBaking::bakedLooks)
      .field("BakeSound", &ForBaking::BakeSound)
      .field("DoneSound", &ForBaking::DoneSound)
      .afterRestore(&ForBaking::showKeptState);
}

void ForBaking::onStart() {
  myCollider = getComponent<bm::BoxCollider2D>();
  if (auto* c = myCollider.get()) c->setEnabled(false);
  if (auto* c = Chicken.get()) c->color = bm::Color{1, 1, 1, 0};
  hasChild = isTapped = startBaking = false;
}

void ForBaking::showKeptState() {
  // At rest, not baking: the oven takes a tap again once it sees food behind its shut door
  // (its next frame), whatever the record caught of a bake under way. A dish baked shows as
  // baked: its picture is its own.
  hasChild = false;
  if (auto* c = myCollider.get()) c->setEnabled(false);
}

void ForBaking::onDisable() {
  // An oven that goes while its press is held must not keep the hand and the camera locked.
  if (isTapped) releaseTouch();
}

bm::SceneObject* ForBaking::food() const {
  auto* place = OvenPlacingArea.get();
  return place ? firstChild(place) : nullptr;
}

bool ForBaking::doorClosed() const {
  auto* d = ovenDoor.get();
  return d && d->CurrentState() == lockerState::close;
}

void ForBaking::releaseTouch() {
  locks_.release();
  isTapped = false;
}

void ForBaking::onUpdate() {
  auto* box = myCollider.get();
  // 1. Ready: food inside and the door shut.
  if (!hasChild && food() && doorClosed()) {
    hasChild = true;
    if (box) box->setEnabled(true);
    isTapped = false;
  }
  if (hasChild && (!food() || !doorClosed())) {
    hasChild = false;
    if (box && !startBaking) box->setEnabled(false);
  }
  auto& in = bm::input();
  // 2. The tap that starts baking.
  if (in.pointerDown() && box && box->enabled() && !startBaking) {
    bm::Vec3 p;
    if (pointerWorldPoint(p) && insideBounds(box, p)) {
      if (GameManager::Instance().ForUI) return;
      locks_.raise(true);
      isTapped = true;
      bm::logDebug("Here");
      if (auto* d = ovenDoor.get()) d->setEnabled(false);
      box->setEnabled(false);
      startBaking = true;
      playEffect(BakeSound);
    }
  }
  // 3. That press ends.
  if (in.pointerUp() && isTapped) releaseTouch();
  // 4. Baking.
  if (startBaking) {
    if (auto* glow = Chicken.get(); glow && glow->color.a < 1) {
      glow->color = bm::Color{1, 1, 1, std::min(1.0f, glow->color.a + 0.25f * bm::gameTime().deltaTime())};
    } else {
      bakingDone();
    }
  }
}

void ForBaking::bakingDone() {
  startBaking = false;
  if (auto* d = ovenDoor.get()) d->setEnabled(true);
  if (auto* box = myCollider.get()) box->setEnabled(true);
  if (auto* f = food())
    if (auto* sr = f->getComponent<bm::SpriteRenderer>()) {
      bm::Sprite baked = BakedChicken;
      for (size_t i = 0; i < rawLooks.size() && i < bakedLooks.size(); ++i)
        if (rawLooks[i] && sr->sprite == rawLooks[i]) baked = bakedLooks[i];
      if (baked) sr->sprite = baked;
    }
  if (auto* glow = Chicken.get()) glow->color = bm::Color{1, 1, 1, 0};
  playEffect(DoneSound);
  if (auto* f = food()) PlayMoments::activityDone(f->position(), ActivityDone::dishBaked);
  if (auto* d = ovenDoor.get()) d->CurrentState(lockerState::open);
}

}  // namespace game
