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
  std::string ads = "none";  // advertising networks: "none" or "demo"
};

// Default content folders of this build.
std::string defaultContentDir();
std::string defaultGeneratedDir();

// Registers types (once) and configures the services of a fresh engine.
void setupEngine(const SetupOptions& o);

}  // namespace bm
