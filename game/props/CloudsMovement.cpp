// The cloud's endless drift: a speed-based move that restarts from where it began.
#include "game/props/CloudsMovement.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace game {

void CloudsMovement::declareFields(bm::Fields<CloudsMovement>& f) {
  f.field("Speed", &CloudsMovement::Speed).field("targetY", &CloudsMovement::targetY);
}

void CloudsMovement::onStart() {
  bm::tweens().moveY(&obj(), targetY, Speed).setSpeedBased().setEase(bm::Ease::Linear).setLoops(-1, bm::LoopType::Restart);
}

}  // namespace game
