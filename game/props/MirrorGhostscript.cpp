// The mirror ghost's tap.
#include "game/props/MirrorGhostscript.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Fades a ghost's sprite in on one tap and out on the next, with an effect sound for each.
// countMirror is 0 when the next tap shows the ghost and 1 when it hides it; it flips as the fade
// starts, so a tap during the fade asks for the opposite one.
void MirrorGhostscript::declareFields(bm::Fields<MirrorGhostscript>& f) {
  f.field("mirrorGhost", &MirrorGhostscript::mirrorGhost).field("countMirror", &MirrorGhostscript::countMirror);
}

void MirrorGhostscript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  if (obj().name() != "DressingTable") return;
  if (countMirror == 0) {
    props::log("Mirror Ghost :0");
    props::playEffect(&SoundManager::FruitFaceEyeON);
    // Nothing waits for the fade, so no follow-up is passed; if the ghost has no sprite, this call
    // does nothing.
    props::fadeThen(mirrorGhost, 1, 0.5f, nullptr);
    countMirror = 1;
  } else if (countMirror == 1) {
    props::log("Mirror Ghost :1");
    props::playEffect(&SoundManager::FruitFaceEyeOff);
    props::fadeThen(mirrorGhost, 0, 0.5f, nullptr);
    countMirror = 0;
  }
}

void MirrorGhostscript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
