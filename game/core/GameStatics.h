// The game's static fields (the hand, the drag and camera locks, the touch event subscribers,
// the services' instances, the mode flags) outlive scenes on purpose and the game never
// resets them. Tests and the program's start-up call this to begin from a clean slate.
#pragma once

namespace game {
void resetGameStatics();
}
