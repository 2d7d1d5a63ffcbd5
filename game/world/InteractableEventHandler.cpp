// The tilt, puff and hum of a held item.
#include "game/world/InteractableEventHandler.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/SoundManager.h"
#include "game/world/Interactable.h"

namespace game {

// Tilts an object, starts its particles and loops a sound when its Interactable is picked, and
// undoes all three on release. Enabling the component subscribes to the item's two touch events
// and disabling it unsubscribes, with the tokens kept in between.
void InteractableEventHandler::declareFields(bm::Fields<InteractableEventHandler>& f) {
  f.field("rotationAngle", &InteractableEventHandler::rotationAngle)
      .field("grainPS", &InteractableEventHandler::grainPS)
      .field("soundToPlay", &InteractableEventHandler::soundToPlay)
      .method("StartEffect", &InteractableEventHandler::StartEffect)
      .method("EndEffect", &InteractableEventHandler::EndEffect);
}

// Read once, so a rotation given to the object later does not change the angle that EndEffect
// returns to.
void InteractableEventHandler::onStart() { initialAngle = obj().eulerAngles().z; }

void InteractableEventHandler::onEnable() {
  item_ = getComponent<Interactable>();
  if (auto* it = item_.get()) {
    downToken_ = it->OnTouchDown.subscribe([this] { StartEffect(); });
    endedToken_ = it->OnTouchEnded.subscribe([this] { EndEffect(); });
  }
}

void InteractableEventHandler::onDisable() {
  // The handle is empty if the item was destroyed first; its events went with it, so there is
  // nothing to unsubscribe.
  if (auto* it = item_.get()) {
    it->OnTouchDown.unsubscribe(downToken_);
    it->OnTouchEnded.unsubscribe(endedToken_);
  }
  downToken_ = endedToken_ = 0;
}

void InteractableEventHandler::StartEffect() {
  bm::tweens().rotate(&obj(), {0, 0, rotationAngle}, 0.5f);
  if (auto* ps = grainPS.get()) ps->play();
  if (soundToPlay)
    if (auto* s = SoundManager::instance.get()) s->PlayLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
  bm::tweens().rotate(&obj(), {0, 0, initialAngle}, 0.2f);
  if (auto* ps = grainPS.get()) ps->stop();
  if (soundToPlay)
    if (auto* s = SoundManager::instance.get()) s->StopLoop();
}

}  // namespace game
