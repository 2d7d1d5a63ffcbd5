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

// One headless run of the engine, from start to end, for the program and for every test that
// plays real content: a fresh engine set up with `o` (headless), its settings in a throw-away
// folder of its own unless `o.dataDir` names one, and on the way out the engine torn down
// (which resets the game's statics too) and the throw-away folder removed.
//
//   HeadlessSession run(options, "monkey");
//   ... scenes().loadSceneNow(...), Engine::get().frame(...) ...
//   // the destructor ends the run
class HeadlessSession {
 public:
  explicit HeadlessSession(SetupOptions o, const std::string& label = "run");
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // The settings folder of this run (the throw-away one, or the one given).
  const std::string& dataDir() const { return dataDir_; }
  // False when no throw-away folder could be made: then nothing is set up (a headless run
  // never falls back to the player's own settings) and the run must not go on.
  bool ok() const { return ok_; }

 private:
  std::string dataDir_;
  bool ownsDataDir_ = false;
  bool ok_ = false;
};

}  // namespace bm
