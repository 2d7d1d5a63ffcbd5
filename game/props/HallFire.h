// The hall's big fire: a tap lights its three flames one after another, the next puts them out one by one. It answers even while a pop-up is up, as a fire is no button.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class HallFire : public bm::Behaviour {
 public:
  bm::ObjectRef fireParticle1, fireParticle2, fireParticle3;
  int fireCount = 0;
  bm::Vec3 litScale{1.2f, 0.8f, 0.6f};  // each flame's size while it burns
  static void declareFields(bm::Fields<HallFire>& f);
  void onPointerDown() override;
  // A room put back with its fire lit: the flames at their burning size, crackling.
  void showKeptFire();
  void onPointerUp() override;
};

}  // namespace game
