// The shed's broken door (or any window with a ghost behind it): a tap and two friendly ghost hands wave through the gap with a giggle; another tap and they hide.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class BrokenWoodDoor : public bm::Behaviour {
 public:
  int countHands = 0;
  bm::ObjectRef leftHandMove, rightHandMove;
  static void declareFields(bm::Fields<BrokenWoodDoor>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
