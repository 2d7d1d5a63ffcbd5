// The owl on its perch: a tap and it hops up, flaps its wings and hoots softly; the next and it settles back down and goes quiet.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class OwlWingsMove : public bm::Behaviour {
 public:
  bm::ObjectRef Owl;  // carries the animation player of the flapping
  int owlCount = 0;
  // Where the owl hops up to and where it sits, as local positions in this room.
  bm::Vec3 upPosition{12.53f, 4.453f, 0};
  bm::Vec3 downPosition{12.53f, 4.144f, 0};
  static void declareFields(bm::Fields<OwlWingsMove>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
