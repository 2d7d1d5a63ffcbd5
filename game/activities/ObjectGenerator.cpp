// ObjectGenerator: hands out the next item at each press on its own collider.
#include "game/activities/ObjectGenerator.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace game {

void ObjectGenerator::declareFields(bm::Fields<ObjectGenerator>& f) {
  f.field("arrayOfObjectsHolding", &ObjectGenerator::arrayOfObjectsHolding)
      .field("isObjectToHideAutoAtStart", &ObjectGenerator::isObjectToHideAutoAtStart)
      .field("currentIndexToActive", &ObjectGenerator::currentIndexToActive)
      .field("instantiationPoint", &ObjectGenerator::instantiationPoint)
      .field("isGenerateInfinite", &ObjectGenerator::isGenerateInfinite)
      .field("isObjectPickWhenClick", &ObjectGenerator::isObjectPickWhenClick)
      .field("tappingSound", &ObjectGenerator::tappingSound);
}

void ObjectGenerator::onStart() {
  for (auto& o : arrayOfObjectsHolding) {
    if (!o) continue;
    if (auto* it = o->getComponent<Interactable>()) it->isAllowToDrag = false;
    if (isObjectToHideAutoAtStart) o->setActive(false);
  }
}

namespace {
// Out of wherever it is (the dispenser, a shelf, the floor) and free to be carried. A move
// still running on it (a fall or a landing from its last hand-out) would pull it away from
// where it is handed out now: it is finished first, so its end runs (and frees the hand).
void takeOut(bm::SceneObject* o) {
  bm::tweens().kill(o, true);
  o->setParent(nullptr);
  o->setActive(true);
  if (auto* it = o->getComponent<Interactable>()) it->isAllowToDrag = true;
}
}  // namespace

void ObjectGenerator::onPointerDown() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || ItemMover::selectedItem) return;
  CameraController::stop = true;
  if (tappingSound)
    if (auto* s = SoundManager::instance.get()) s->PlayEffect(tappingSound);

  const int n = static_cast<int>(arrayOfObjectsHolding.size());
  if (currentIndexToActive < 0) currentIndexToActive = 0;
  if (currentIndexToActive >= n) {
    if (!isGenerateInfinite || n == 0) {
      // The list is used up: the dispenser's own children are its spares, the first kept.
      if (obj().childCount() < 2) return;
      bm::SceneObject* spare = obj().child(1);
      spare->setParent(nullptr);
      spare->setActive(true);
      if (instantiationPoint) spare->setPosition(instantiationPoint->position());
      if (auto* it = spare->getComponent<Interactable>()) {
        it->isAllowToDrag = true;
        it->InteractedWith();
      }
      return;
    }
    currentIndexToActive = 0;
  }

  bm::SceneObject* item = arrayOfObjectsHolding[static_cast<size_t>(currentIndexToActive)].get();
  ++currentIndexToActive;
  if (!item) return;
  takeOut(item);
  auto* it = item->getComponent<Interactable>();
  if (isObjectPickWhenClick) {
    bm::Camera* cam = bm::Camera::main();
    const bm::Vec2 px = bm::input().pointerPosition();
    if (cam) {
      bm::Vec3 w = cam->screenToWorld({px.x, px.y, 0});
      w.z = 0;
      item->setPosition(w);
    }
    if (auto* mover = ItemMover::instance.get()) mover->OnTouchBegin({px.x, px.y, 0});
    // Nothing took it (the hand was locked by something settling): it must not hang in
    // the air under the finger.
    if (ItemMover::selectedItem != item && it) it->InteractedWith();
  } else {
    if (instantiationPoint) item->setPosition(instantiationPoint->position());
    if (it) it->InteractedWith();
  }
}

void ObjectGenerator::onPointerUp() {
  if (GameManager::Instance().ForUI) return;
  CameraController::stop = false;
}

}  // namespace game
