// The washroom's three taps, gathered in one place: each knob, the water that runs from it
// and the water that rises under it (the first basin, the second basin, the tub).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class WashRoomRefernce : public bm::Behaviour {
 public:
  bm::ObjectRef Water1, Water2, Water3;  // grown from a small scale to full size
  bm::ObjectRef EllipseUpside1, EllipseUpside2, EllipseUpside3;
  bm::Ref<bm::ParticleSystem> Particle1Water, Particle2Water, Particle3Water;

  static void declareFields(bm::Fields<WashRoomRefernce>& f);
};

}  // namespace game
