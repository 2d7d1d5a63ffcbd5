// The on-and-off tap of a prop's picture.
#include "game/props/TapToggleProp.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

void TapToggleProp::declareFields(bm::Fields<TapToggleProp>& f) {
  f.field("picture1", &TapToggleProp::picture1)
      .field("piture2", &TapToggleProp::piture2)
      .field("forChamgeObj", &TapToggleProp::forChamgeObj)
      .field("count", &TapToggleProp::count)
      .keep({"count"});  // on or off, kept by the room; the picture is its sprite's own
}

void TapToggleProp::onPointerDown() {
  if (props::uiHoldsInput()) return;
  auto* sr = props::spriteOf(forChamgeObj);
  if (count == 0) {
    props::log(look_.onLine);
    props::playEffect(look_.onSound);
    if (sr) sr->sprite = picture1;
    switchedOn();
  } else if (count == 1) {
    switchingOff();
    props::log(look_.offLine);
    props::playEffect(look_.offSound);
    if (sr) sr->sprite = piture2;
    count = 0;
  }
}

void TapToggleProp::onPointerUp() { GameManager::Instance(); }

}  // namespace game
