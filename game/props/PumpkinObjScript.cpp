// A jack-o'-lantern's tap.
#include "game/props/PumpkinObjScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Swaps the sprite of the object in forChamgeObj between two pictures, one per tap, each with its
// own effect sound. count picks the branch and changes within the same call, so there is no
// waiting state between taps. With a count other than 0 or 1 a tap changes nothing.
void PumpkinObjScript::declareFields(bm::Fields<PumpkinObjScript>& f) {
  f.field("picture1", &PumpkinObjScript::picture1)
      .field("piture2", &PumpkinObjScript::piture2)
      .field("forChamgeObj", &PumpkinObjScript::forChamgeObj)
      .field("count", &PumpkinObjScript::count);
}

void PumpkinObjScript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  // Null when the object or its sprite renderer is missing; the sound and the count then still go
  // on alternating.
  auto* sr = props::spriteOf(forChamgeObj);
  if (count == 0) {
    props::log("Eye on");
    props::playEffect(&SoundManager::FruitFaceEyeON);
    if (sr) sr->sprite = picture1;
    count = 1;
  } else if (count == 1) {
    props::log("Eye oFF");
    props::playEffect(&SoundManager::FruitFaceEyeOff);
    if (sr) sr->sprite = piture2;
    count = 0;
  }
}

void PumpkinObjScript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
