// The bug's endless crawl: a speed-based move that restarts from where it began.
#include "game/props/BugsMovement.h"

#include "game/props/PropSupport.h"

namespace game {

void BugsMovement::declareFields(bm::Fields<BugsMovement>& f) {
  f.field("Speed", &BugsMovement::Speed).field("targetX", &BugsMovement::targetX);
}

void BugsMovement::onStart() { props::driftForever(obj(), props::DriftAxis::X, targetX, Speed); }

}  // namespace game
