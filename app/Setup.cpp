// Start-up shared by every way of running the game.
#include "app/Setup.h"

#include "app/DataFolders.h"

#include <chrono>

#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/device/Device.h"
#include "engine/settings/Settings.h"
#include "game/GameTypes.h"
#include "game/ads/AdNetworks.h"

namespace bm {

// Searches for the folders again on each call; nothing is kept here.
std::string defaultContentDir() { return findDataFolders().content; }
std::string defaultGeneratedDir() { return findDataFolders().generated; }

void setupEngine(const SetupOptions& o) {
  // Static, so the types are registered on the first call only, while the rest of the set-up is
  // repeated on every call.
  static bool registered = false;
  if (!registered) {
    registerEngineTypes();
    game::registerGameTypes();
    registered = true;
  }
  assets().setRoots(o.contentDir.empty() ? defaultContentDir() : o.contentDir,
                    o.generatedDir.empty() ? defaultGeneratedDir() : o.generatedDir);
  // An empty dataDir leaves the settings folder untouched.
  if (!o.dataDir.empty()) settings().setFolder(o.dataDir);
  // 0 is a valid fixed seed; any negative value, not just -1, takes the clock, so runs differ.
  const uint64_t seed = o.seed >= 0 ? static_cast<uint64_t>(o.seed)
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  device().seed(seed);
  game::AdNetworkKind ads = game::AdNetworkKind::None;
  game::parseAdNetworkKind(o.ads, ads);
  game::AdNetworks::use(ads);
}

}  // namespace bm
