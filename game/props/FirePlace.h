// Logs that catch a cosy fire with a tap (crackling) and die down with the next. It answers even while a pop-up is up, as a fire is no button.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class FirePlace : public bm::Behaviour {
 public:
  bm::ObjectRef fireParticle;
  int fireCount = 0;
  bm::Vec3 litScale{1.4f, 0.6f, 0.5f};  // the flames' size while they burn
  static void declareFields(bm::Fields<FirePlace>& f);
  void onPointerDown() override;
  // A room put back with its fire lit: the flames at their burning size, crackling.
  void showKeptFire();
  void onPointerUp() override;
};

}  // namespace game
