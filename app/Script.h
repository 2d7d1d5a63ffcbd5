// Headless scripts: timed input and probes, one command a line. The format is
// documented in the README ("Headless scripts").
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace bm {

struct ScriptPoint {
  float x = 0, y = 0;
  bool world = false;  // a world point, converted through the main camera when it runs
};

struct ScriptCommand {
  enum class Kind { Down, Move, Up, Cancel, Tap, Drag, Back, Click, Probe, Flags, Scene, Sounds };
  Kind kind = Kind::Down;
  long frame = 0;          // the frame before which it runs (input) or after which (probes)
  int finger = 0;
  ScriptPoint at;
  ScriptPoint to;          // drag target
  long dragFrames = 0;     // drag length in frames
  std::string path;        // click / probe object path
  std::vector<std::string> fields;  // probe: "Type.field" names; empty = all of its behaviours
  int line = 0;
};

struct Script {
  std::vector<ScriptCommand> commands;  // in file order; frames never go backwards
};

// Parses a script. On error returns nothing and sets `error` to "NAME:LINE: message".
// `framesPerSecond` turns times in seconds into frame numbers.
std::optional<Script> parseScript(const std::string& text, const std::string& name, float framesPerSecond,
                                  std::string& error);

}  // namespace bm
