// The headless runner: a scene played for a number of fixed-step frames with no window,
// driven by a script of timed input and probes that print JSON lines.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Invariants.h"
#include "app/Script.h"

namespace bm {

struct HeadlessOptions {
  std::string scene;
  long frames = 60;          // -1 with a replay: until it ends, then the lock grace
  std::string scriptPath;
  std::string screenshotPath;
  long screenshotFrame = -1;  // -1: after the last frame
  std::string recordPath;     // write the input fed this run
  std::string replayPath;     // feed a recorded session, checking the room's invariants
  InvariantLimits limits;     // for a replay
  uint64_t seed = 0;          // printed if the run dies
  // Runs before every frame, with its number (live reload looks for changed files here).
  std::function<void(long frame)> beforeFrame;
};

// Runs the options against the already set-up engine. Probe lines go to `out`, errors to
// the log. Returns the program's exit code.
int runHeadless(const HeadlessOptions& o, std::ostream& out);

// One object's state as a probe prints it (without the frame and time).
nlohmann::json probeObject(const std::string& path, const std::vector<std::string>& fields);

// Applies one input command of a script now (the runner calls it before the frame it is due).
// Returns false with a message when it cannot (a click on a missing button).
bool applyInput(const ScriptCommand& c, std::string& error);

}  // namespace bm
