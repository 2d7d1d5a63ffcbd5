// The bone's peek-a-boo. Every tap starts the whole show again, even over one that runs.
#include "game/props/BonsScript.h"

#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Runs the bone's show as a chain in which each step is started by the end of the one before. The
// move out takes 0.5 s, the bone stays 2 s, then shrinking, moving back and growing take 0.5 s
// each, 4 s in all.
void BonsScript::declareFields(bm::Fields<BonsScript>& f) {
  f.field("bone", &BonsScript::bone)
      .field("popOutPosition", &BonsScript::popOutPosition)
      .field("restPosition", &BonsScript::restPosition);
}

void BonsScript::onStart() {
  if (auto* b = bone.get()) restScale_ = b->localScale();
}

void BonsScript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  auto* b = bone.get();
  if (!b) return;
  props::playEffect(&SoundManager::HauntedHouseTapSound);
  // The callbacks run long after this method has returned, so they hold this handle and look up
  // both the script and the bone again; if either has gone, the chain ends there.
  bm::Ref<BonsScript> self(this);
  bm::tweens().moveLocal(b, popOutPosition, 0.5f).setEase(bm::Ease::Linear).onComplete([self] {
    auto* me = self.get();
    if (!me) return;
    bm::routines().invoke(me, 2.0f, [self] {
      auto* m = self.get();
      auto* o = m ? m->bone.get() : nullptr;
      if (!o) return;
      // Shrunk to nothing first, so the move back to restPosition is not seen.
      bm::tweens().scale(o, {0, 0, 0}, 0.5f).setEase(bm::Ease::Linear).onComplete([self] {
        auto* m2 = self.get();
        auto* o2 = m2 ? m2->bone.get() : nullptr;
        if (!o2) return;
        bm::tweens().moveLocal(o2, m2->restPosition, 0.5f).setEase(bm::Ease::Linear).onComplete([self] {
          auto* m3 = self.get();
          if (auto* o3 = m3 ? m3->bone.get() : nullptr)
            bm::tweens().scale(o3, m3->restScale_, 0.5f).setEase(bm::Ease::Linear);
        });
      });
    });
  });
}

void BonsScript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
