// What a closed container does to the places inside it: the items lying there may not be
// picked, and the places take nothing (their colliders are off) and may be hidden. Lockers,
// curtains and the cell door share these walks; they differ only in how far they reach.
#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"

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

}  // namespace game
