// The well pail's tap. The counter changes when the pail has arrived and its water has
// settled, so a tap on the way starts the same trip again.
#include "game/props/PileRope.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Moves a pail between two local positions and then fades its water, one tap each way. The way up
// takes 3 s and the water then fades out; the way down takes 1.5 s and the water then fades in.
// pailRopeCount changes after the 0.6 s fade, so about 3.6 s after a tap that raises the pail and
// 2.1 s after one that lowers it.
void PileRope::declareFields(bm::Fields<PileRope>& f) {
  f.field("pailRope", &PileRope::pailRope)
      .field("pailRopeCount", &PileRope::pailRopeCount)
      .field("water", &PileRope::water)
      .field("upPosition", &PileRope::upPosition)
      .field("downPosition", &PileRope::downPosition);
}

void PileRope::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::log("PileRope");
  auto* pail = pailRope.get();
  bm::Ref<PileRope> self(this);
  if (pailRopeCount == 0) {
    props::log("PileRope1");
    props::playEffect(&SoundManager::wellPOtUpSound);
    if (!pail) return;
    bm::tweens().moveLocal(pail, upPosition, 3.0f).setEase(bm::Ease::Linear).onComplete([self] {
      auto* me = self.get();
      if (!me) return;
      // Started from the move's completion, so the water keeps its look while the pail travels. If
      // the water has no sprite, the callback runs at once and the counter still changes.
      props::fadeThen(me->water, 0, 0.6f, [self] {
        // Looked up afresh, as the component may have gone during the fade.
        if (auto* m = self.get()) m->pailRopeCount = 1;
      });
    });
  } else if (pailRopeCount == 1) {
    props::log("PileRope2");
    props::playEffect(&SoundManager::wellPOtDownSound);
    if (!pail) return;
    bm::tweens().moveLocal(pail, downPosition, 1.5f).setEase(bm::Ease::Linear).onComplete([self] {
      auto* me = self.get();
      if (!me) return;
      props::fadeThen(me->water, 1, 0.6f, [self] {
        if (auto* m = self.get()) m->pailRopeCount = 0;
      });
    });
  }
}

void PileRope::onPointerUp() { GameManager::Instance(); }

}  // namespace game
