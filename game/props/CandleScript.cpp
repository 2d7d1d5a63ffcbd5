// A candle's tap.
#include "game/props/CandleScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Swaps a sprite between two pictures on alternate taps, with a sound for each. count says which
// picture comes next: 0 leads to picture1, 1 to piture2.
void CandleScript::declareFields(bm::Fields<CandleScript>& f) {
  f.field("picture1", &CandleScript::picture1)
      .field("piture2", &CandleScript::piture2)
      .field("forChamgeObj", &CandleScript::forChamgeObj)
      .field("count", &CandleScript::count);
}

void CandleScript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  // The sprite belongs to forChamgeObj, which may differ from the tapped object. If it is null,
  // the sound and count still change.
  auto* sr = props::spriteOf(forChamgeObj);
  if (count == 0) {
    props::log("Eye on");
    props::playEffect(&SoundManager::CandleOn);
    if (sr) sr->sprite = picture1;
    count = 1;
  } else if (count == 1) {
    props::log("Eye oFF");
    props::playEffect(&SoundManager::CandleOf);
    if (sr) sr->sprite = piture2;
    count = 0;
  }
}

void CandleScript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
