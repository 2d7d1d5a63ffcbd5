// What the mini-games need of the scene flow: the calls every mini-game makes when it
// starts (the rate prompt's count and chance, no banner over the game), and the ways out.
#pragma once
#include "game/flow/Navigation.h"

namespace game {

// One more custom event for the rate prompt, its chance to show, and the banner hidden.
void sceneStartPromptCalls();

// The sound and music switches a grown-up set, applied to this scene's channels: a
// mini-game has no settings panel to do it when it starts. Called before its first sound.
void applyStoredSwitches();

}  // namespace game
