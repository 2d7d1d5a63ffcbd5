// Whether a finger reaches what the eye sees: for every thing a child picks or taps in the
// running room (items, characters, props that answer a tap, UI buttons), a tap on the middle
// of its drawn picture (of what shows of it, when another thing is drawn over its centre) is
// followed through the pointer's real route (the UI first, then the hand's pick, then the
// press on whatever is drawn in front) to see who gets it.
//
// Two uses: `reachNow` looks at the view as it is (the F1 overlay marks each point, red when
// something else takes it); `reachAcrossRoom` pans the camera through its whole range and
// opens the character panel, and reports every target that no camera position lets a finger
// reach (boomanor --check, the scenario tests).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bm {

struct ReachPoint {
  std::string target;     // object path of the thing (or the button)
  Vec2 screen;            // where the tap was aimed, in screen pixels from the bottom left
  Vec2 world;             // the same point in the room
  float cameraX = 0;      // the camera's x for that tap
  std::string coveredBy;  // who took the tap instead; "" when the target got it
  bool onScreen = true;   // false: the picture is never in view, so it was never aimed at
  bool reached() const { return onScreen && coveredBy.empty(); }
};

// The targets shown in the current view (centre on screen), each with who takes a tap there.
std::vector<ReachPoint> reachNow();

// Every target of the running scene, each with the first camera position (starting with the
// current one, then across the pan limits, then with the character panel open) at which a tap
// on it reaches it; a target reached nowhere comes with the first covered point that was
// tried (or onScreen false). The scene must have started. Leaves the camera where it was; the
// panel, if it was opened, is closed again. Steps the engine while the panel slides.
std::vector<ReachPoint> reachAcrossRoom();

// One line per failure: "OBJECT at (x, y) [camera x C]: covered by OTHER".
std::string describeReachFailure(const ReachPoint& p);

}  // namespace bm

#include <ostream>

namespace bm {

struct SetupOptions;

// The reach check of --check: every room and mini-game of the catalogue (the menus and the
// loading screens have no things to reach) played headless for a moment, then
// reachAcrossRoom. Prints each failure and one summary line per scene; returns the number
// of failures.
int checkReachOfScenes(const SetupOptions& setup, std::ostream& report);

}  // namespace bm
