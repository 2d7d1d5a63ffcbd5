// A little ghost that pops up out of a drum (or out of a bag) with a tap and ducks back in with the next.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class DrumGhsot : public bm::Behaviour {
 public:
  bm::ObjectRef drumGhsot;
  int countGhost = 0;
  // Where the ghost stands up and where it hides, as local positions in this room.
  bm::Vec3 upPosition{0, 2.18f, 0};
  bm::Vec3 downPosition{0, 0, 0};
  static void declareFields(bm::Fields<DrumGhsot>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
