// The sleepy bat's tap.
#include "game/props/Batscript.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Toggles a bat between fluttering and still by enabling or disabling its Animator. batCount holds
// the state, and the squeaking loop is held and released along with it.
void Batscript::declareFields(bm::Fields<Batscript>& f) {
  f.field("Bat", &Batscript::Bat).field("batCount", &Batscript::batCount);
}

void Batscript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  if (obj().name() != "Bet1") return;
  // Bat may be empty or lack an Animator; the sound and the state then still toggle.
  auto* anim = Bat.get() ? Bat.get()->getComponent<bm::Animator>() : nullptr;
  if (batCount == 0) {
    props::log(" Ghost Hands :0");
    if (anim) anim->setEnabled(true);
    props::holdLoop(PropLoop::Bat, this, props::clipOf(&SoundManager::BatsSound));
    batCount = 1;
  } else if (batCount == 1) {
    props::log(" Ghost Hands :1");
    if (anim) anim->setEnabled(false);
    // Must name the same loop and holder as the hold above, or that hold would remain.
    props::releaseLoop(PropLoop::Bat, this);
    batCount = 0;
  }
}

void Batscript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
