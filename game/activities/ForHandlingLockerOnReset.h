// On a point inside a locker: whatever lands on the point while the locker is closed (an
// item coming home on a reset) is locked at once, and what lands while it is open stays free.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class LockerObject;

class ForHandlingLockerOnReset : public bm::Behaviour {
 public:
  bm::Ref<LockerObject> myLocker;

  static void declareFields(bm::Fields<ForHandlingLockerOnReset>& f);
  void onUpdate() override;

 private:
  bool hasChild = false;
};

}  // namespace game
