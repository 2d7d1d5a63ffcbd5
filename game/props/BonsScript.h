// A bone hidden in the grass: each tap pops it up for a look, then it shrinks away, slips back into the grass and grows again, ready for the next tap.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class BonsScript : public bm::Behaviour {
 public:
  bm::ObjectRef bone;
  // Where the bone shows and where it hides, as local positions in this room.
  bm::Vec3 popOutPosition{-1.304f, -2.26f, 0};
  bm::Vec3 restPosition{-1.304f, 0.072f, 0};
  static void declareFields(bm::Fields<BonsScript>& f);
  void onStart() override;
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  // The size the room gave the bone, taken before any show: it grows back to this, not to
  // the size it had when a tap came in the middle of a shrink.
  bm::Vec3 restScale_{1, 1, 1};
};

}  // namespace game
