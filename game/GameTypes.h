// Registers the game's behaviour types with the engine's type registry, so that scene
// files can name them.
#pragma once

namespace game {
void registerGameTypes();
}
