// The ways from one scene to the next. Every named move goes through the animated loading
// screen; the title's Play and the numbered buttons go through the simple one (Loading.h).
#pragma once
#include <string>

namespace bm {
class Behaviour;
}

namespace game {

// Through the animated loading screen to the scene `sceneName`: it is written where the
// loading screen reads it, and "LoadingMenu" is loaded at the end of this frame.
void GoThroughLoadingMenu(const std::string& sceneName);
// The same, for a button that lets its sound play out before it leaves: when the loading
// screen will show an advert it waits `wait` seconds of game time first (on `waiter`, so the
// wait ends with its scene), as the way to an advert always has; when none will show it
// leaves at once, so the curtain comes on the next frame.
void GoThroughLoadingMenuAfter(bm::Behaviour& waiter, float wait, const std::string& sceneName);
// Loads the active scene again, at the end of this frame.
void ReplayScene();
// Straight to a named scene, built in the background while this one runs on.
void GoStraightTo(const std::string& sceneName);

}  // namespace game
