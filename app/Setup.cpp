// Start-up shared by every way of running the game.
#include "app/Setup.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/DataFolders.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/settings/Settings.h"
#include "game/GameTypes.h"
#include "game/ads/AdNetworks.h"

namespace bm {

std::string defaultContentDir() { return findDataFolders().content; }
std::string defaultGeneratedDir() { return findDataFolders().generated; }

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
  game::AdNetworkKind ads = game::AdNetworkKind::None;
  game::parseAdNetworkKind(o.ads, ads);
  game::AdNetworks::use(ads);
}

namespace {
// A folder only this run can use: mkdtemp makes it new, with a name nobody could guess or
// have planted (the temporary folder is shared with every other user).
std::string makeThrowAwayFolder(const std::string& label) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string safe;
  for (char c : label) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '-';
  std::string pattern = (base / ("boomanor-" + safe + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return std::string(buf.data());
}
}  // namespace

HeadlessSession::HeadlessSession(SetupOptions o, const std::string& label) {
  // Whatever ran before (another test, an earlier run) is gone before this one starts.
  Engine::reset();
  o.headless = true;
  if (o.dataDir.empty()) {
    o.dataDir = makeThrowAwayFolder(label);
    ownsDataDir_ = !o.dataDir.empty();
    if (!ownsDataDir_) {
      logError("headless run: no temporary folder for its settings could be made");
      return;
    }
  }
  dataDir_ = o.dataDir;
  setupEngine(o);
  ok_ = true;
}

HeadlessSession::~HeadlessSession() {
  Engine::reset();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

}  // namespace bm
