// Panning the room with a finger on empty space.
#include "game/world/CameraController.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/PointerRoute.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"

namespace game {

namespace {
bm::Vec3 pointer() {
  const bm::Vec2 p = bm::input().pointerPosition();
  return {p.x, p.y, 0};
}
}  // namespace

void CameraController::declareFields(bm::Fields<CameraController>& f) {
  f.field("isTouchEnabled", &CameraController::isTouchEnabled)
      .field("minimum_CameraX", &CameraController::minimum_CameraX)
      .field("maximum_CameraX", &CameraController::maximum_CameraX)
      .field("onTouchMove", &CameraController::onTouchMove)
      .method("OnSceneChange", &CameraController::OnSceneChange);
}

void CameraController::onCreate() {
  instance = this;
  isTouchEnabled = true;
}

void CameraController::onStart() {
  myCamera = getComponent<bm::Camera>();
  bgTransform = MainScript::instance ? MainScript::instance->bgTransform : bm::ObjectRef();
  SetCameraRelatedSettings();
}

void CameraController::OnSceneChange() {
  bgTransform = MainScript::instance ? MainScript::instance->bgTransform : bm::ObjectRef();
  SetCameraRelatedSettings();
}

void CameraController::SetCameraRelatedSettings() {
  auto* cam = myCamera.get();
  limitsWidth_ = bm::screen().width();
  limitsHeight_ = bm::screen().height();
  limitsOrtho_ = cam ? cam->orthographicSize : 0;
  auto* bg = bgTransform ? bgTransform->getComponent<bm::SpriteRenderer>() : nullptr;
  if (!cam || !bg) {
    // Without a background there are no edges to show: the camera stays where it is.
    minimum_CameraX = maximum_CameraX = obj().position().x;
    return;
  }
  auto& scr = bm::screen();
  const float half = cam->orthographicSize * static_cast<float>(scr.width()) / static_cast<float>(scr.height());
  const float bx = bgTransform->position().x;
  const float bw = bg->bounds().size().x;
  minimum_CameraX = half + (bx - 0.5f * bw);
  maximum_CameraX = bx + 0.5f * bw - half;
}

void CameraController::followViewShape() {
  auto& scr = bm::screen();
  auto* cam = myCamera.get();
  if (scr.width() == limitsWidth_ && scr.height() == limitsHeight_ && (!cam || cam->orthographicSize == limitsOrtho_))
    return;
  SetCameraRelatedSettings();
  // Where the camera stood may now show a band past the room's edge.
  const bm::Vec3 p = obj().position();
  const float x = bm::clampHighWins(p.x, minimum_CameraX, maximum_CameraX);
  if (x != p.x) obj().setPosition({x, p.y, p.z});
}

void CameraController::onUpdate() {
  // Before the input checks: the limits follow the view even while a panel holds the input.
  followViewShape();
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  auto& in = bm::input();
  if (in.pointerDown()) {
    OnTouchBegin(pointer());
  } else if (in.pointerUp()) {
    OnTouchEnded();
  } else if (onTouchMove) {
    OnTouchMoved();
  }
}

void CameraController::OnTouchBegin(bm::Vec3 mousePosition) {
  if (bm::pointerRoute().uiHasPress() || stop) return;
  TouchStartingPosition = mousePosition;
  CameraStartingPostion = obj().position();
  onTouchMove = true;
}

void CameraController::OnTouchMoved() {
  if (stop) return;  // the pan stays open and resumes when the lock clears
  auto* cam = myCamera.get();
  if (!cam) return;
  currentTouchPosition = pointer();
  // Both points through the same camera: their difference is the finger's travel.
  const float a = cam->screenToWorld(currentTouchPosition).x;
  const float s = cam->screenToWorld(TouchStartingPosition).x;
  const float x = bm::clampHighWins(CameraStartingPostion.x - (a - s), minimum_CameraX, maximum_CameraX);
  obj().setPosition({x, obj().position().y, -10});
}

void CameraController::OnTouchEnded() { onTouchMove = false; }

}  // namespace game
