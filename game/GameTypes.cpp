// The list of every behaviour type a scene file may name.
#include "game/GameTypes.h"

#include "engine/core/Fields.h"

namespace game {

void registerGameTypes() {
  // Filled in as the game's behaviours land.
}

}  // namespace game
