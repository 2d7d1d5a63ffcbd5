// The monkey: random play against real scenes, as a child plays (taps, drags of every
// length, long presses, buttons, several fingers, the back key, scene changes), repeatable
// from its seed, with the game's invariants checked after every frame.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Invariants.h"

namespace bm {

struct MonkeyOptions {
  long events = 1000;
  uint64_t seed = 1;
  std::vector<std::string> scenes;  // played in turn; scene changes pick among them
  std::string failureDir = ".";     // where a failing run's replayable input goes
  InvariantLimits limits;           // frame and load times, lock grace (sanitizer builds are slower)
  std::string ads = "none";         // the adverts the game was set up with: the replay must have the same
  double idleShare = 0.04;          // events followed by 3-5 s of no input, so the rest rules can fire
  double characterShare = 0.1;      // events for the character panel (open it, carry characters and clothes)
  // Events that do a room's activities in several steps, as a child does: a thing carried to
  // a place that takes it (a fruit into the juicer, a seed bag into a dug patch, a tray onto a
  // table), or held and rubbed over something (the mop over dust, the watering can over a
  // patch), then a tap or two on what is nearby (the machine, the oven door, the oven), and
  // now and then a wait for what follows (the juice, the baking, the dust coming back).
  double chainShare = 0.15;
  // Events in which a grown-up plays: opens the grown-ups' corner, answers the gate's
  // question as it reads on the screen, and presses what the corner holds. A child never
  // passes the gate; a small share keeps what lies behind it in random play. 0: never.
  double grownUpShare = 0.01;
  // Events that start a long stay in the room (40 to 150 events with no leaving it, more
  // waits and more activities): what comes back a while after (dust on a wiped floor) and
  // what takes many steps (a whole puzzle) happen in random play. 0: never.
  double stayShare = 0.003;
  // Called once a scene has loaded (the monkey's own loads and the game's), before it starts:
  // tests plant a fault in a real room here, to show the monkey reports it.
  std::function<void()> sceneLoaded;
  // Called after every frame and its checks: tests watch what random play reaches.
  std::function<void()> frameDone;
};

struct MonkeyReport {
  long events = 0;
  long frames = 0;
  double seconds = 0;               // wall time
  double worstFrameSeconds = 0;
  int sceneLoads = 0;
  bool failed = false;
  std::string failure;              // invariant, frame, seed and the last events
  std::string replayPath;           // the input of the failing run
  long idleStretches = 0;
};

// Runs on a set-up engine (headless). Progress and failures go to `log`.
MonkeyReport runMonkey(const MonkeyOptions& o, std::ostream& log);

}  // namespace bm
