// Start-up shared by every way of running the game.
#include "app/Setup.h"

#include "app/DataFolders.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/device/Device.h"
#include "engine/settings/Settings.h"
#include "game/GameTypes.h"
#include "game/ads/AdNetworks.h"

namespace bm {

std::string defaultContentDir() { return findDataFolders().content; }
std::string defaultGeneratedDir() { return findDataFolders().generated; }

bool parseSafeArea(const std::string& text, SetupOptions& o, std::string& error) {
  float v[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtof(p, &end);
    const char want = i < 3 ? ',' : '\0';
    if (end == p || *end != want || !std::isfinite(v[i]) || v[i] < 0 || v[i] > 100000)
      return error = "--safe-area needs X,Y,W,H in pixels, e.g. 44,0,1192,720", false;
    p = end + (i < 3 ? 1 : 0);
  }
  if (v[2] <= 0 || v[3] <= 0) return error = "--safe-area needs a width and a height above 0", false;
  o.safeX = v[0], o.safeY = v[1], o.safeW = v[2], o.safeH = v[3];
  return true;
}

void setupEngine(const SetupOptions& o) {
  static bool registered = false;
  if (!registered) {
    registerEngineTypes();
    game::registerGameTypes();
    registered = true;
  }
  assets().setRoots(o.contentDir.empty() ? defaultContentDir() : o.contentDir,
                    o.generatedDir.empty() ? defaultGeneratedDir() : o.generatedDir);
  if (!o.dataDir.empty()) settings().setFolder(o.dataDir);
  const uint64_t seed = o.seed >= 0 ? static_cast<uint64_t>(o.seed)
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  device().seed(seed);
  if (o.safeW > 0) screen().setSafeArea({o.safeX, o.safeY, o.safeW, o.safeH});
  game::AdNetworkKind ads = game::AdNetworkKind::None;
  game::parseAdNetworkKind(o.ads, ads);
  game::AdNetworks::use(ads);
}

}  // namespace bm
