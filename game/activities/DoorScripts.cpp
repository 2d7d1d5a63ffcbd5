// DoorScripts and UnLockDoor.
#include "game/activities/DoorScripts.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/flow/Navigation.h"
#include "game/flow/SplashController.h"

namespace game {

namespace {
// Runs a door whose state is simply which of its two pictures is active. Taps reach it through the
// shared mouse event while the component is enabled, become world points and are tested against
// the sprite box of the picture showing. The button starts a delayed room change, after which stop
// shuts out further taps and presses. A second component shows or hides a way on by comparing
// sprites each frame.
bool spriteHolds(const bm::ObjectRef& o, bm::Vec2 p) {
  auto* sr = o ? o->getComponent<bm::SpriteRenderer>() : nullptr;
  return sr && sr->bounds().contains2D(p);
}
}  // namespace

void DoorScripts::declareFields(bm::Fields<DoorScripts>& f) {
  f.field("openDoor", &DoorScripts::openDoor)
      .field("closeDoor", &DoorScripts::closeDoor)
      .field("nextButton", &DoorScripts::nextButton)
      .sceneField("nextSceneName", &DoorScripts::nextSceneName)
      .field("openingSound", &DoorScripts::openingSound)
      .field("closingSound", &DoorScripts::closingSound);
}

void DoorScripts::onEnable() {
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) { OnTouchBegin(p); });
}

void DoorScripts::onDisable() { MainScript::OnMouseDown.unsubscribe(downToken_); }

void DoorScripts::onStart() {
  if (auto* b = nextButton.get()) {
    // The listener keeps a Ref and resolves it at each press, so a door that no longer resolves is
    // skipped instead of being called through a stale pointer.
    bm::Ref<DoorScripts> self(this);
    b->addListener([self] {
      if (auto* me = self.get()) me->GoToNextScene();
    });
  }
  lockTheDoor();
}

void DoorScripts::lockTheDoor() {
  playEffect(closingSound);
  if (closeDoor) closeDoor->setActive(true);
  if (openDoor) openDoor->setActive(false);
  if (auto* b = nextButton.get()) b->obj().setActive(false);
}

void DoorScripts::openTheDoor() {
  playEffect(openingSound);
  if (closeDoor) closeDoor->setActive(false);
  if (openDoor) openDoor->setActive(true);
  if (auto* b = nextButton.get()) b->obj().setActive(true);
}

void DoorScripts::OnTouchBegin(bm::Vec3 mousePosition) {
  bm::Camera* cam = bm::Camera::main();
  if (!cam) return;
  const bm::Vec3 w = cam->screenToWorld(mousePosition);
  const bm::Vec2 p{w.x, w.y};
  if (GameManager::Instance().ForUI) return;
  if (stop) return;  // on its way out: the door stays as it is
  // The state is read once and the branches exclude each other, so the tap that opens the door
  // cannot also shut it.
  if (closeDoor && closeDoor->activeSelf()) {
    if (spriteHolds(closeDoor, p)) openTheDoor();
  } else if (spriteHolds(openDoor, p)) {
    lockTheDoor();
  }
}

void DoorScripts::GoToNextScene() {
  if (stop) return;
  stop = true;
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->buttonClick);
  // Stays 0 when there is no splash, and goToNext then changes room without waiting.
  float curtain = 0;
  if (auto* splash = SplashController::instance.get()) {
    splash->CloseSplash();
    curtain = splash->closingSeconds();
  }
  bm::startRoutine(this, goToNext(curtain));
}

bm::Routine DoorScripts::goToNext(float curtain) {
  if (curtain > 0) co_await bm::wait(curtain);
  GoStraightTo(nextSceneName);
}

void UnLockDoor::declareFields(bm::Fields<UnLockDoor>& f) {
  f.field("unLOckDoor", &UnLockDoor::unLOckDoor).field("nextForCooridoor", &UnLockDoor::nextForCooridoor);
}

void UnLockDoor::onUpdate() {
  auto* sr = getComponent<bm::SpriteRenderer>();
  // An unset unLOckDoor counts as locked, so it cannot match a renderer that has no sprite either.
  const bool unlocked = sr && unLOckDoor && sr->sprite == unLOckDoor;
  if (auto* o = nextForCooridoor.get(); o && o->activeSelf() != unlocked) o->setActive(unlocked);
}

}  // namespace game
