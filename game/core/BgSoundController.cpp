// The one background-music object.
#include "game/core/BgSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace game {

void BgSoundController::onCreate() {
  if (instance && instance.get() != this) {
    // A scene with a tune of its own (the menus, each room) hands it to the one music
    // object, which changes tune; the same tune carries on without a restart.
    auto* mine = getComponent<bm::AudioSource>();
    auto* playing = instance->getComponent<bm::AudioSource>();
    if (mine && playing && mine->clip && (!playing->clip || mine->clip->name != playing->clip->name)) {
      playing->clip = mine->clip;
      playing->play();
    }
    // Deactivate first so the copy's own music channel never starts, not even for a frame.
    obj().setActive(false);
    obj().world().destroy(&obj());
    return;
  }
  instance = this;
  obj().world().keepAcrossLoads(&obj());
}

}  // namespace game
