// The ghost in the drum (or the bag). Which show plays depends on the tapped part's name.
#include "game/props/DrumGhsot.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Toggles a ghost between a raised and a lowered local position, one tap each way, with countGhost
// (0 down, 1 up) choosing the branch. The tapped object's name picks the sounds and whether the
// ghost is also scaled, so one component serves both the drum and the bag. The counter flips as
// soon as the moves are started, so a tap during the half second of movement already asks for the
// opposite move.
void DrumGhsot::declareFields(bm::Fields<DrumGhsot>& f) {
  f.field("drumGhsot", &DrumGhsot::drumGhsot)
      .field("countGhost", &DrumGhsot::countGhost)
      .field("upPosition", &DrumGhsot::upPosition)
      .field("downPosition", &DrumGhsot::downPosition);
}

void DrumGhsot::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  const std::string& n = obj().name();
  const bool drum = n == "UpsideOfDrum", bag = n == "BagUpper";
  // An object with another name stops here: the click line has been logged, but no sound plays and
  // the counter stays as it was.
  if (!drum && !bag) return;
  auto* g = drumGhsot.get();
  if (countGhost == 0) {
    props::log(" Ghost drum :0");
    props::playEffect(drum ? &SoundManager::MummyMoveUp : &SoundManager::GonUP);
    if (g) {
      bm::tweens().moveLocal(g, upPosition, 0.5f).setEase(bm::Ease::Linear);
      // Only the bag's ghost changes size, to full scale going up and to half going down, over the
      // same 0.5 s as the move.
      if (bag) bm::tweens().scale(g, {1, 1, 1}, 0.5f).setEase(bm::Ease::Linear);
    }
    // Set even when there is no ghost object, so the two sounds still alternate.
    countGhost = 1;
  } else if (countGhost == 1) {
    props::log(" Ghost drum :1");
    props::playEffect(drum ? &SoundManager::MummyMoveDown : &SoundManager::GonDown);
    if (g) {
      if (bag) bm::tweens().scale(g, {0.5f, 0.5f, 0.5f}, 0.5f).setEase(bm::Ease::Linear);
      bm::tweens().moveLocal(g, downPosition, 0.5f).setEase(bm::Ease::Linear);
    }
    countGhost = 0;
  }
}

void DrumGhsot::onPointerUp() { GameManager::Instance(); }

}  // namespace game
