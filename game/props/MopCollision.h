// The mop: rubbed over a dust patch, it wipes the patch away a little on every physics step;
// 20 s after the patch has gone it comes back, so there is always something to clean.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/props/ReferenceScript.h"

namespace game {

class MopCollision : public bm::Behaviour {
 public:
  bm::Ref<ReferenceScript> forReference;  // the room's own one is taken at start

  static void declareFields(bm::Fields<MopCollision>& f);
  void onStart() override;
  void onTriggerStay(bm::Collider& other) override;
  void onCollisionStay(bm::Collider& other) override;

  // The patches coming back.
  void DustP1();
  void DustP2();
  void DustE1();
  void DustE2();

 private:
  void rub(bm::Collider& other);
};

}  // namespace game
