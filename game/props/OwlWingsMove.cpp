// The owl's tap. The counter changes when the hop has ended, so a tap during a hop starts the
// same hop again.
#include "game/props/OwlWingsMove.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {
namespace {
// Moves an owl between two local positions, one tap each way, with its animator and the shared owl
// loop running while it is up. Going up, both start before the move; going down, both end only
// once the owl has arrived. owlCount (0 settled, 1 up) is changed in the completion callbacks, not
// in the tap itself.
bm::Animator* animatorOf(const bm::ObjectRef& o) { return o.get() ? o.get()->getComponent<bm::Animator>() : nullptr; }
}  // namespace

void OwlWingsMove::declareFields(bm::Fields<OwlWingsMove>& f) {
  f.field("Owl", &OwlWingsMove::Owl)
      .field("owlCount", &OwlWingsMove::owlCount)
      .field("upPosition", &OwlWingsMove::upPosition)
      .field("downPosition", &OwlWingsMove::downPosition);
}

void OwlWingsMove::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  if (obj().name() != "Owl") return;
  auto* owl = Owl.get();
  // The hop can end after this component has gone, so the callbacks go through a Ref and do
  // nothing when it gives null.
  bm::Ref<OwlWingsMove> self(this);
  if (owlCount == 0) {
    props::log(" Owl Hands :0");
    if (auto* a = animatorOf(Owl)) a->setEnabled(true);
    // A repeated tap in mid-hop comes through here again; holdLoop lists the same holder only
    // once, so a single release later is enough.
    props::holdLoop(PropLoop::Owl, this, props::clipOf(&SoundManager::OwlSound));
    // Without an owl no hop runs, so owlCount stays 0 and the next tap takes this branch again.
    if (!owl) return;
    bm::tweens().moveLocal(owl, upPosition, 0.5f).setEase(bm::Ease::Linear).onComplete([self] {
      if (auto* me = self.get()) me->owlCount = 1;
    });
  } else if (owlCount == 1) {
    props::log(" Owl Hands :1");
    if (!owl) return;
    bm::tweens().moveLocal(owl, downPosition, 0.5f).setEase(bm::Ease::Linear).onComplete([self] {
      auto* me = self.get();
      if (!me) return;
      if (auto* a = animatorOf(me->Owl)) a->setEnabled(false);
      props::releaseLoop(PropLoop::Owl, me);
      me->owlCount = 0;
    });
  }
}

void OwlWingsMove::onPointerUp() { GameManager::Instance(); }

}  // namespace game
