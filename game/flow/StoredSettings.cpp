// Reading the game's 0-or-1 keys from the settings store.
#include "game/flow/StoredSettings.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace game {
namespace {
// Reading brings a bad value into range without rewriting the store, and this set of keys, kept
// between calls, limits the log to one warning per key.
std::set<std::string>& warned() {
  static std::set<std::string> keys;
  return keys;
}
}  // namespace

int readStoredSwitch(const std::string& key) {
  const int v = bm::settings().getInt(key, 0);
  if (v == 0 || v == 1) return v;
  // For example, -3 reads as 0 and 7 as 1.
  const int nearest = v < 0 ? 0 : 1;
  if (warned().insert(key).second)
    bm::logWarning("settings: \"" + key + "\" holds " + std::to_string(v) + ", read as " + std::to_string(nearest));
  return nearest;
}

void writeStoredSwitch(const std::string& key, int value) { bm::settings().setInt(key, value != 0 ? 1 : 0); }

void resetStoredSettingsWarnings() { warned().clear(); }

}  // namespace game
