// HingeMachinesObjects: the IK target under the finger and the turn towards the focus.
#include "game/activities/HingeMachinesObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/core/GameManager.h"
#include "game/world/CameraController.h"

namespace game {

void HingeMachinesObjects::declareFields(bm::Fields<HingeMachinesObjects>& f) {
  f.field("IK_CCD", &HingeMachinesObjects::IK_CCD)
      .field("focusPoint", &HingeMachinesObjects::focusPoint)
      .field("PressSound", &HingeMachinesObjects::PressSound);
}

void HingeMachinesObjects::onPointerDown() {
  if (GameManager::Instance().ForUI) return;
  CameraController::stop = true;
  held_ = true;
  if (auto* t = IK_CCD.get()) offset = obj().position() - t->position();
  playEffect(PressSound);
}

void HingeMachinesObjects::onPointerDrag() {
  // Only a press that began here (and not while a panel held the input) moves the arm.
  if (!held_) return;
  bm::Camera* cam = bm::Camera::main();
  auto* t = IK_CCD.get();
  if (!cam || !t) return;
  const bm::Vec2 p = bm::input().pointerPosition();
  curScreenPoint = {p.x, p.y, 0};
  bm::Vec3 w = cam->screenToWorld(curScreenPoint);
  w.z = t->position().z + offset.z;
  curPosition = w - offset;
  t->setPosition(curPosition);
  if (auto* fp = focusPoint.get()) {
    const bm::Vec3 me = obj().position();
    const bm::Vec3 to = fp->position();
    const float angle = std::atan2(to.y - me.y, to.x - me.x) * 57.29578f;
    const float frac = std::min(1.0f, 10.0f * bm::gameTime().deltaTime());
    obj().setRotation(bm::Quat::slerp(obj().rotation(), bm::Quat::euler(0, 0, angle), frac));
  }
}

void HingeMachinesObjects::onPointerUp() {
  if (!held_) return;
  held_ = false;
  if (!GameManager::Instance().ForUI) CameraController::stop = false;
}

void HingeMachinesObjects::onDisable() {
  // Taken away mid-drag (a scene change, a switched-off lamp): the camera may pan again.
  if (held_) CameraController::stop = false;
  held_ = false;
}

}  // namespace game
