// The watering can's spout: over a patch it starts the pour, and while the can pours the
// patch's flower grows. The patches lie close together, so a can carried low along the
// garden reaches the next patch while it still touches the one it leaves: the spout keeps
// every patch it is over, and the pour ends only when it leaves the last of them.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class WaterCan;

class CollisionForWater : public bm::Behaviour {
 public:
  bool isTriggered = false;  // the spout is over at least one patch
  bm::Ref<WaterCan> WC;

  static void declareFields(bm::Fields<CollisionForWater>& f);
  void onTriggerEnter(bm::Collider& other) override;
  void onTriggerStay(bm::Collider& other) override;
  void onTriggerExit(bm::Collider& other) override;

 private:
  // The patches' colliders the spout is over now; one gone from the room counts as left.
  std::vector<bm::Ref<bm::Collider>> under_;
  void forgetGone();
};

}  // namespace game
