// The watering can's spout: over a patch it starts the pour, and while the can pours the
// patch's flower grows.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class WaterCan;

class CollisionForWater : public bm::Behaviour {
 public:
  bool isTriggered = false;
  bm::Ref<WaterCan> WC;

  static void declareFields(bm::Fields<CollisionForWater>& f);
  void onTriggerEnter(bm::Collider& other) override;
  void onTriggerStay(bm::Collider& other) override;
  void onTriggerExit(bm::Collider& other) override;
};

}  // namespace game
