// The one background-music object.
#include "game/core/BgSoundController.h"

#include "engine/core/World.h"

namespace game {

void BgSoundController::onCreate() {
  if (instance && instance.get() != this) {
    // Deactivate first so the copy's own music channel never starts, not even for a frame.
    obj().setActive(false);
    obj().world().destroy(&obj());
    return;
  }
  instance = this;
  obj().world().keepAcrossLoads(&obj());
}

}  // namespace game
