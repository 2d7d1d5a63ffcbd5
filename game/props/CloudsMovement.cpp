// The cloud's endless drift: a speed-based move that restarts from where it began.
#include "game/props/CloudsMovement.h"

#include "game/props/PropSupport.h"

namespace game {

void CloudsMovement::declareFields(bm::Fields<CloudsMovement>& f) {
  f.field("Speed", &CloudsMovement::Speed).field("targetY", &CloudsMovement::targetY);
}

void CloudsMovement::onStart() { props::driftForever(obj(), props::DriftAxis::Y, targetY, Speed); }

}  // namespace game
