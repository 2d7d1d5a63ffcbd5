// Start-up shared by every way of running the game.
#include "app/Setup.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <cmath>
#include <cstdlib>

#include "app/DataFolders.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/camera/Camera.h"
#include "engine/device/Device.h"
#include "engine/scene/RoomMemory.h"
#include "engine/settings/Settings.h"
#include "game/flow/HouseMemory.h"
#include "game/GameTypes.h"
#include "game/ads/AdNetworks.h"

namespace bm {

// Searches for the folders again on each call; nothing is kept here.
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
  // Folders given relative to where the program started are made absolute once, so no
  // path built from them is ever joined to its own root a second time.
  auto absolute = [](const std::string& dir) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(dir, ec);
    return ec ? dir : p.lexically_normal().string();
  };
  assets().setRoots(absolute(o.contentDir.empty() ? defaultContentDir() : o.contentDir),
                    absolute(o.generatedDir.empty() ? defaultGeneratedDir() : o.generatedDir));
  if (!o.dataDir.empty()) settings().setFolder(absolute(o.dataDir));
  // The rooms the child arranged are kept beside the settings.
  game::useHouseMemory();
  roomMemory().setFolder(settings().folder(), settings().throwAway());
  const uint64_t seed = o.seed >= 0 ? static_cast<uint64_t>(o.seed)
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  device().seed(seed);
  if (o.safeW > 0) screen().setSafeArea({o.safeX, o.safeY, o.safeW, o.safeH});
  game::AdNetworkKind ads = game::AdNetworkKind::None;
  game::parseAdNetworkKind(o.ads, ads);
  game::AdNetworks::use(ads);
}

namespace {
// A folder only this run can use: mkdtemp makes it new, with a name nobody could guess or
// have planted (the temporary folder is shared with every other user).
// A killed run never removed its folder: folders named for a process that has ended
// ("boomanor-LABEL-PID" or "boomanor-LABEL-PID-XXXXXX") go before a new one is made; those of
// runs still going stay.
void removeFoldersOfEndedRuns(const std::filesystem::path& base) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(base, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("boomanor-", 0) != 0 || !it->is_directory()) continue;
    // The first part made only of digits is the process id.
    long long pid = -1;
    size_t at = 9;
    while (at < name.size()) {
      const size_t end = std::min(name.find('-', at), name.size());
      const std::string part = name.substr(at, end - at);
      if (!part.empty() && part.size() < 10 &&
          std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        pid = std::stoll(part);
        break;
      }
      at = end + 1;
    }
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
    std::error_code rm;
    std::filesystem::remove_all(it->path(), rm);
  }
}

std::string makeThrowAwayFolder(const std::string& label) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  removeFoldersOfEndedRuns(base);
  std::string safe;
  for (char c : label) safe += std::isalpha(static_cast<unsigned char>(c)) ? c : '-';
  std::string pattern = (base / ("boomanor-" + safe + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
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
  settings().setThrowAway(ownsDataDir_);
  roomMemory().setFolder(settings().folder(), ownsDataDir_);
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
