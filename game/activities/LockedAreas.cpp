// The area walks of the containers.
#include "game/activities/LockedAreas.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

// Only the number of entries in arrayOfPoints is used: entry i stands for child i of the area, so
// the points must stay its first children, in front of any others. A point that is missing or
// holds nothing is skipped.
void setAreaItemsDraggable(bm::Collider& area, bool allow, bool everyActiveDescendant) {
  bm::SceneObject& a = area.obj();
  auto* P = a.getComponent<PlacingObjectData>();
  if (!P) return;  // not a placing area: only its collider (and visibility) change
  if (!P->arrayOfPoints.empty()) {
    for (size_t i = 0; i < P->arrayOfPoints.size(); ++i) {
      bm::SceneObject* point = a.child(static_cast<int>(i));
      if (!point || point->childCount() == 0) continue;
      if (auto* it = point->child(0)->getComponent<Interactable>()) it->isAllowToDrag = allow;
    }
  } else {
    for (auto* ch : a.children())
      if (auto* it = ch->getComponent<Interactable>()) it->isAllowToDrag = allow;
  }
  if (everyActiveDescendant)
    for (auto* it : a.getComponentsInChildren<Interactable>(false)) it->isAllowToDrag = allow;
}

namespace {
void walk(const std::vector<bm::Ref<bm::Collider>>& areas, bool allow, bool hide, bool deep) {
  for (auto& r : areas)
    if (auto* c = r.get()) setAreaItemsDraggable(*c, allow, deep);
  // This second pass starts only after the items of every area are set, because the deep walk
  // reaches active descendants only and would miss those of an area already hidden.
  for (auto& r : areas) {
    auto* c = r.get();
    if (!c) continue;
    if (auto* P = c->getComponent<PlacingObjectData>()) P->shutAway = !allow;
    c->setEnabled(allow);
    if (hide) c->obj().setActive(allow);
  }
}
}  // namespace

void lockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool deep) { walk(areas, false, hide, deep); }
void unlockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool deep) { walk(areas, true, hide, deep); }

void TouchLocks::raise(bool dragLockToo) {
  CameraController::stop = true;
  // A drag lock already held belongs to whatever is still coming to rest: it frees it.
  if (dragLockToo && !ItemMover::stop) {
    ItemMover::stop = true;
    // Remembers that this container set the flag, so that release leaves a drag lock taken
    // elsewhere alone.
    raisedDragLock = true;
  }
}

void TouchLocks::release() {
  CameraController::stop = false;
  if (raisedDragLock) ItemMover::stop = false;
  // Cleared so that a second release cannot drop a drag lock that something else has raised since.
  raisedDragLock = false;
}

// Each join needs a leave before the next one: the tokens are overwritten here, and the earlier
// subscriptions could then no longer be removed.
void ContainerTouch::join(std::function<void(bm::Vec3)> pressed, std::function<void()> ended) {
  downToken_ = MainScript::OnMouseDown.subscribe(std::move(pressed));
  endedToken_ = MainScript::OnMouseEnded.subscribe(std::move(ended));
}

void ContainerTouch::leave() {
  MainScript::OnMouseDown.unsubscribe(downToken_);
  MainScript::OnMouseEnded.unsubscribe(endedToken_);
  // release also clears the camera stop, so a container without a drag lock of its own skips it
  // and does not free a camera held for another reason.
  if (locks.raisedDragLock) locks.release();
}

bool ContainerTouch::pressInRoom(bm::Vec3 screen, bm::Vec2& world) {
  auto& gm = GameManager::Instance();
  // On every false return `world` is left unwritten, so the caller must not read it.
  if (gm.ForUI || ItemMover::selectedItem || gm.ForMiniGame) return false;
  bm::Camera* cam = bm::Camera::main();
  if (!cam) return false;
  const bm::Vec3 w = cam->screenToWorld(screen);
  world = {w.x, w.y};
  return true;
}

void ContainerTouch::ended() {
  auto& gm = GameManager::Instance();
  // raisedDragLock survives this early return, so a later finger lift or leave can still free the
  // lock.
  if (gm.ForUI || gm.ForMiniGame) return;
  locks.release();
}

// The two looks do not stand in for each other: with colliderBased set and no collider, the result
// is the point at the object's place even if it has a picture. A null object gives default bounds.
bm::Bounds containerBounds(bm::SceneObject* o, bool colliderBased) {
  if (!o) return {};
  if (colliderBased) {
    if (auto* c = o->getComponent<bm::Collider>()) return c->bounds();
  } else if (auto* sr = o->getComponent<bm::SpriteRenderer>()) {
    return sr->bounds();
  }
  return bm::Bounds{o->position(), {}};
}

void playContainerSound(const bm::AudioClipPtr& clip) {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

}  // namespace game
