// The ghost hands' tap.
#include "game/props/BrokenWoodDoor.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Shows or hides a pair of hands on alternate taps, with countHands as the state. Both fades and
// the sound loop start together at the tap, and nothing waits for them.
void BrokenWoodDoor::declareFields(bm::Fields<BrokenWoodDoor>& f) {
  f.field("countHands", &BrokenWoodDoor::countHands)
      .field("leftHandMove", &BrokenWoodDoor::leftHandMove)
      .field("rightHandMove", &BrokenWoodDoor::rightHandMove);
}

void BrokenWoodDoor::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  if (obj().name() != "HandWindow") return;
  if (countHands == 0) {
    props::log(" Ghost Hands :0");
    // The null callback means no step follows the fade. The state flips right away, so a tap
    // within the second starts the opposite fade.
    props::fadeThen(leftHandMove, 1, 1.0f, nullptr);
    props::fadeThen(rightHandMove, 1, 1.0f, nullptr);
    props::holdLoop(PropLoop::CreepyHand, this, props::clipOf(&SoundManager::CreepyHandMoveMent));
    countHands = 1;
  } else if (countHands == 1) {
    props::log(" Ghost Hands :1");
    props::fadeThen(leftHandMove, 0, 1.0f, nullptr);
    props::fadeThen(rightHandMove, 0, 1.0f, nullptr);
    // Gives up the hold taken under the same loop and holder when the hands appeared.
    props::releaseLoop(PropLoop::CreepyHand, this);
    countHands = 0;
  }
}

void BrokenWoodDoor::onPointerUp() { GameManager::Instance(); }

}  // namespace game
