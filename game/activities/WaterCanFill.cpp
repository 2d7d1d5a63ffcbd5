// WaterCanFill: the tap, the can under it and the puddle.
#include "game/activities/WaterCanFill.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/WaterCan.h"

namespace game {

// Links the garden tap, the can and the puddle once a frame. It first notes whether the can has
// come or gone, then handles a press on the tap, then grows or dries the puddle, so each part uses
// the state the one before has just settled. It only sets the can's IsFilling; WaterCan raises the
// water itself and clears the flag when full.
void WaterCanFill::declareFields(bm::Fields<WaterCanFill>& f) {
  f.field("WaterCan", &WaterCanFill::WaterCan)
      .field("CheckChildOf", &WaterCanFill::CheckChildOf)
      .field("TapToPress", &WaterCanFill::TapToPress)
      .field("TapOn", &WaterCanFill::TapOn)
      .field("TapOff", &WaterCanFill::TapOff)
      .field("GroundSplash", &WaterCanFill::GroundSplash)
      .field("TapClick", &WaterCanFill::TapClick);
}

// Starting with hasChild false makes a can that already stands in its place count as arriving on
// the first update.
void WaterCanFill::onStart() {
  isTurned = false;
  hasChild = false;
  WaterRunning = getComponent<bm::AudioSource>();
}

// The member WaterCan hides the class of the same name in here, hence the game:: in front of the
// type.
game::WaterCan* WaterCanFill::can() const { return WaterCan ? WaterCan->getComponent<game::WaterCan>() : nullptr; }

bool WaterCanFill::canUnderTap() const {
  auto* place = CheckChildOf.get();
  auto* c = WaterCan.get();
  if (!place || !c) return false;
  for (auto* ch : place->children())
    if (ch == c || ch->isAncestorOf(c)) return true;
  return false;
}

void WaterCanFill::setFalling(bm::Vec3 s) {
  if (auto* tap = TapToPress.get())
    if (auto* water = firstChild(tap)) water->setLocalScale(s);
}

void WaterCanFill::onUpdate() {
  auto* wc = can();
  const bool under = canUnderTap();
  // Acts only on the change. Setting IsFilling every frame would turn it on again for a can that
  // had cleared it as full, and the puddle would never start.
  if (under && !hasChild) {
    hasChild = true;
    setFalling({1, 1, 1});
    if (isTurned && wc) wc->IsFilling = true;
  }
  if (!under && hasChild) {
    hasChild = false;
    setFalling({1, 2, 1});  // it reaches the ground
    if (wc) wc->IsFilling = false;
  }
  if (bm::input().pointerDown()) {
    bm::Vec3 p;
    auto* tap = TapToPress.get();
    auto* box = tap ? tap->getComponent<bm::BoxCollider2D>() : nullptr;
    if (pointerWorldPoint(p) && insideBounds(box, p)) {
      playEffect(TapClick);
      auto* anim = tap->getComponent<bm::Animator>();
      if (isTurned) {
        isTurned = false;
        if (anim && TapOff) anim->play(TapOff->name);
        if (wc) wc->IsFilling = false;
        if (auto* src = WaterRunning.get()) src->stop();
      } else {
        isTurned = true;
        if (anim && TapOn) anim->play(TapOn->name);
        if (wc) wc->IsFilling = hasChild;
        if (auto* src = WaterRunning.get()) src->play();
      }
    }
  }
  const float step = 0.1f * bm::gameTime().deltaTime();
  if (auto* splash = GroundSplash.get()) {
    bm::Vec3 s = splash->localScale();
    // A full can has IsFilling off, so with the tap running the puddle spreads as if no can were
    // there. While the can is filling neither branch runs and the puddle keeps its size.
    if (isTurned && !(wc && wc->IsFilling) && s.x <= 1) {
      splash->setLocalScale({s.x + step, s.y + step, 1});
    } else if (!isTurned && s.x > 0) {
      // The floor at 0 stops the last step from going negative, which would flip the splash over.
      splash->setLocalScale({std::max(0.0f, s.x - step), std::max(0.0f, s.y - step), 1});
    }
  }
}

}  // namespace game
