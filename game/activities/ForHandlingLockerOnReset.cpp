// ForHandlingLockerOnReset: locks an arrival on its point by the locker's state.
#include "game/activities/ForHandlingLockerOnReset.h"

#include "engine/core/SceneObject.h"
#include "game/activities/LockerObject.h"
#include "game/world/Interactable.h"

namespace game {

// Watches its point for the change from empty to filled and then sets, once per arrival, whether
// the first child may be dragged.
void ForHandlingLockerOnReset::declareFields(bm::Fields<ForHandlingLockerOnReset>& f) {
  f.field("myLocker", &ForHandlingLockerOnReset::myLocker);
}

void ForHandlingLockerOnReset::onUpdate() {
  bm::SceneObject& me = obj();
  if (!hasChild && me.childCount() > 0) {
    hasChild = true;
    auto* locker = myLocker.get();
    if (auto* it = me.child(0)->getComponent<Interactable>())
      it->isAllowToDrag = !(locker && locker->CurrentState() == lockerState::close);
  }
  // Emptying the point readies it for the next arrival.
  if (hasChild && me.childCount() == 0) hasChild = false;
}

}  // namespace game
