// The broom: swept over a puddle, it dries the puddle a little on every physics step; 20 s
// after the puddle has gone it comes back.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/props/ReferenceScript.h"

namespace game {

class BroomCollision : public bm::Behaviour {
 public:
  bm::Ref<ReferenceScript> forReference;  // the room's own one is taken at start

  static void declareFields(bm::Fields<BroomCollision>& f);
  void onStart() override;
  void onTriggerStay(bm::Collider& other) override;
  void onCollisionStay(bm::Collider& other) override;

  // The puddles coming back.
  void Water();
  void Waters();

 private:
  void rub(bm::Collider& other);
};

}  // namespace game
