// The bug's endless crawl: a speed-based move that restarts from where it began.
#include "game/props/BugsMovement.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace game {

void BugsMovement::declareFields(bm::Fields<BugsMovement>& f) {
  f.field("Speed", &BugsMovement::Speed).field("targetX", &BugsMovement::targetX);
}

void BugsMovement::onStart() {
  bm::tweens().moveX(&obj(), targetX, Speed).setSpeedBased().setEase(bm::Ease::Linear).setLoops(-1, bm::LoopType::Restart);
}

}  // namespace game
