// Start-up shared by the desktop game, the headless runner, the checker and the tests:
// registers every type scene files may name and points the engine at the content.
#pragma once
#include <string>

namespace bm {

struct SetupOptions {
  std::string contentDir;    // scenes, templates, clips (source tree)
  std::string generatedDir;  // art, sounds and music made at build time
  std::string dataDir;       // settings folder; empty = the platform's per-user folder
  bool headless = false;
  long long seed = -1;       // random source; -1 = from the clock
  // A notched screen on the desktop: the safe area in pixels from the bottom-left
  // (--safe-area X,Y,W,H); w = 0 leaves the whole screen safe.
  float safeX = 0, safeY = 0, safeW = 0, safeH = 0;
  std::string ads = "none";  // advertising networks: "none" or "demo"
};

// Reads "X,Y,W,H" (pixels, W and H above 0) into o; false with a message otherwise.
bool parseSafeArea(const std::string& text, SetupOptions& o, std::string& error);

// Default content folders of this build.
std::string defaultContentDir();
std::string defaultGeneratedDir();

// Registers types (once) and configures the services of a fresh engine.
void setupEngine(const SetupOptions& o);

}  // namespace bm
