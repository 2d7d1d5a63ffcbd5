// The area walks of the containers.
#include "game/activities/LockedAreas.h"

#include "engine/core/SceneObject.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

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
  for (auto& r : areas) {
    auto* c = r.get();
    if (!c) continue;
    c->setEnabled(allow);
    if (hide) c->obj().setActive(allow);
  }
}
}  // namespace

void lockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool deep) { walk(areas, false, hide, deep); }
void unlockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool deep) { walk(areas, true, hide, deep); }

void TouchLocks::raise(bool dragLockToo) {
  CameraController::stop = true;
  if (dragLockToo) {
    ItemMover::stop = true;
    raisedDragLock = true;
  }
}

void TouchLocks::release() {
  CameraController::stop = false;
  if (raisedDragLock) ItemMover::stop = false;
  raisedDragLock = false;
}

}  // namespace game
