// A touch id paired with the object it is touching (the pointer dispatcher's record).
#pragma once
#include "engine/core/Handle.h"

namespace game {

struct TouchLocation {
  int touchId = 0;
  bm::ObjectRef intertableObject;
  TouchLocation(int touchId_, bm::ObjectRef object) : touchId(touchId_), intertableObject(std::move(object)) {}
};

}  // namespace game
