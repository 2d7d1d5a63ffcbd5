// Press, drag and release routed to ActionHandler callbacks.
#include "game/world/TouchController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/PointerRoute.h"
#include "game/world/ActionHandler.h"

namespace game {

namespace {
// Routes the pointer's press, hold and release to the ActionHandler callbacks of one object,
// skipping callbacks that are not set. The press chooses the object and SelectedItem keeps it
// until the release, so a drag still reaches it after the pointer has moved off it. IsStop
// suspends the routing, while stop is raised by a successful pick and lowered by the release.
void call(const std::function<void()>& fn) {
  if (fn) fn();
}
}  // namespace

void TouchController::onCreate() { instance = this; }

void TouchController::onStart() {
  myCamera = bm::Camera::main();
  SelectedItem.reset();
  IsStop = false;
  stop = false;
  onTouchMove = false;
}

void TouchController::onUpdate() {
  if (IsStop) return;
  auto& in = bm::input();
  if (in.pointerDown()) {
    if (bm::pointerRoute().uiHasPress()) return;
    // Looked up again when the handle is empty, so a press still works if the camera found at
    // start is gone.
    auto* cam = myCamera ? myCamera.get() : (myCamera = bm::Camera::main()).get();
    if (!cam) return;
    const bm::Vec2 p = in.pointerPosition();
    bm::Vec3 w = cam->screenToWorld({p.x, p.y, 0});
    w.z = 0;
    onTouchMove = false;
    SelectedItem = gettingtheSelectedObject(w);
    if (!SelectedItem) {
      bm::logDebug("Nothing Selected ");
      return;
    }
    // Raised before the callback, and also for a picked object that has no ActionHandler.
    stop = true;
    if (auto* ah = SelectedItem->getComponent<ActionHandler>()) call(ah->OnMouseDown);
    // The handler may have removed the object's components, but the object lives to the
    // end of the frame.
    if (SelectedItem) bm::logDebug("Object Selected " + SelectedItem->name() + " (SceneObject)");
  } else if (in.pointerHeld()) {
    if (SelectedItem)
      if (auto* ah = SelectedItem->getComponent<ActionHandler>(); ah && ah->isDragable) call(ah->OnMouseDrag);
  } else if (in.pointerUp()) {
    if (SelectedItem) {
      if (auto* ah = SelectedItem->getComponent<ActionHandler>()) call(ah->OnMouseUp);
      SelectedItem.reset();
    }
    onTouchMove = false;
    stop = false;
  }
}

bm::SceneObject* TouchController::gettingtheSelectedObject(bm::Vec3 location) {
  const auto cols = bm::physics().overlapCircleAll(location.xy(), 0.1f);
  bm::SceneObject* chosen = nullptr;
  for (bm::Collider* c : cols) {
    // An object with several colliders can turn up more than once; the first test skips it when it
    // is already the choice.
    bm::SceneObject* o = c->object();
    // Only objects with a sprite ordered above 0 take part; among them, what is drawn in front.
    if (o == chosen || GetHighestSortingOrder(o) <= 0) continue;
    if (!chosen || bm::PointerRoute::drawnInFront(*o, *chosen)) chosen = o;
  }
  return chosen;
}

int TouchController::GetHighestSortingOrder(bm::SceneObject* ObjectToCheck) {
  // Stays -1 for an object without sprites, which the caller then filters out. The first sprite
  // replaces it outright, so orders -5 and -3 give -3 and not -1.
  int high = -1;
  bool any = false;
  for (auto* sr : ObjectToCheck->getComponentsInChildren<bm::SpriteRenderer>(true)) {
    high = any ? std::max(high, sr->sortingOrder) : sr->sortingOrder;
    any = true;
  }
  return high;
}

}  // namespace game
