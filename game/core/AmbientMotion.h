// The one list of the motion that keeps a room alive by itself, with no one touching it:
// the ambient effects (blinking, dancing lights, drifting clouds, crawling bugs), the
// idle loops of ghosts, flames, pumpkins and characters, the effects a room plays from its
// start for ever (the dining room's bubbles), the hint hand that floats in when a room has
// gone untouched a while, and the title's pulsing buttons. At rest the
// frame loop draws these at its lower ambient rate (see engine/platform/FramePacer.h);
// anything else that moves, and a thing in the hand or settling, keeps every frame drawn.
#pragma once
#include "engine/platform/FramePacer.h"

namespace game {

// The tests the frame loop asks about each mover.
bm::AmbientMotion ambientMotion();

// Something other than ambient motion is going on: an item in the finger, or a mover the
// list above does not name (a dropped item settling, an effect the game plays).
bool roomIsBusy();

}  // namespace game
