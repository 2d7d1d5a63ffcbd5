// Moments of play the house answers: an activity finished somewhere in the room. The
// behaviour that finishes it raises the moment once, at the spot; the cheers and the hints
// only listen, so nothing that listens changes how a room plays.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/StaticReset.h"
#include "game/core/GameEvent.h"

namespace game {

enum class ActivityDone {
  fireLit,            // the hall's fire laid and lit, or its flames lit by a tap
  flowerGrown,        // a garden patch's flower in full bloom
  glassFilled,        // a glass filled with juice
  dishBaked,          // a dish out of the oven, baked
  bubblesRecoloured,  // the bubble machine blowing a new colour
  dustCleaned,        // the last dust patch of the room rubbed away
  miniGameWon,        // a mini-game won
};

struct PlayMoments {
  static inline GameEvent<bm::Vec3, ActivityDone> OnActivityDone;
  static inline bm::ResetWithEngine OnActivityDoneReset{OnActivityDone};

  static void activityDone(bm::Vec3 where, ActivityDone what) { OnActivityDone.raise(where, what); }
};

}  // namespace game
