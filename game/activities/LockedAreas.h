// What a closed container does to the places inside it: the items lying there may not be
// picked, and the places take nothing (their colliders are off) and may be hidden. Lockers,
// curtains and the cell door share these walks; they differ only in how far they reach.
// Lockers and curtains also share how they answer a touch (ContainerTouch).
#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "game/core/GameEvent.h"

namespace game {

// Sets isAllowToDrag on the items of one area: with points, the first child of each point
// (the area's first children, one per listed point); without points, every child. With
// `everyActiveDescendant`, also on every Interactable of the area's active subtree (items
// held inside items).
void setAreaItemsDraggable(bm::Collider& area, bool allow, bool everyActiveDescendant);

// The area walk of a container: items first, then the colliders (and, with `hide`, the
// areas themselves) switched off or on. Missing areas are skipped.
void lockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool everyActiveDescendant);
void unlockAreas(const std::vector<bm::Ref<bm::Collider>>& areas, bool hide, bool everyActiveDescendant);

// The one touch a container answered: it raised the drag lock for it, so it alone lets
// the lock go when that touch ends. A bystander clearing the drag lock would free the hand
// while a dropped item is still falling into place.
struct TouchLocks {
  bool raisedDragLock = false;
  void raise(bool dragLockToo);
  // The touch ended: the camera may pan again; the drag lock goes only if raised here.
  void release();
};

// The touch handling lockers and curtains share: while one works on its own it joins the
// room's touch events; a press counts when no panel, held item or mini-game has the input,
// and reaches the container as a world point; when the finger lifts, the locks it raised go.
class ContainerTouch {
 public:
  TouchLocks locks;

  // onEnable: joins MainScript's press and release events.
  void join(std::function<void(bm::Vec3 screen)> pressed, std::function<void()> ended);
  // onDisable: leaves them (whatever was joined, even if the container's flag changed in
  // between); switched off mid-touch (the oven starting to bake), it lets its drag lock go.
  void leave();
  // The world point of a press the container may answer; false when something else holds
  // the input or there is no camera.
  static bool pressInRoom(bm::Vec3 screen, bm::Vec2& world);
  // The finger lifted: the locks go, unless a panel or a mini-game has the input.
  void ended();

 private:
  EventToken downToken_ = 0, endedToken_ = 0;
};

// What a container's look covers: its collider's bounds, or its picture's; a point at the
// object's place when it has neither.
bm::Bounds containerBounds(bm::SceneObject* o, bool colliderBased);
// A one-shot on the room's effect channel (nothing when the room has no sound service).
void playContainerSound(const bm::AudioClipPtr& clip);

}  // namespace game
