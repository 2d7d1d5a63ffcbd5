// The well's pail: a tap winds it up full of water, it tips the water out at the top; the next tap lowers it back into the well, where it fills again.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class PileRope : public bm::Behaviour {
 public:
  bm::ObjectRef pailRope;
  int pailRopeCount = 0;
  bm::ObjectRef water;
  // The pail's top and bottom, as local positions in this room.
  bm::Vec3 upPosition{17.28f, 2.21f, 0};
  bm::Vec3 downPosition{17.28f, 1.55f, 0};
  static void declareFields(bm::Fields<PileRope>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
