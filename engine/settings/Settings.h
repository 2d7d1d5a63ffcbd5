// The settings store: integers by string key, kept in settings.txt in the player's
// settings folder (see platformFolder; a store left by an earlier version in the old
// folder is copied over on first use). Every set writes the whole file atomically (temporary file, flush, sync,
// rename), so a crash or a full disk never leaves a half-written store; a damaged file
// is reported once, kept aside as settings.txt.damaged, and read as empty.
//
// File:   boomanor-settings 1
//         key=value            (one per key, sorted)
//         end <count> <checksum of the key lines, 8 hex digits>
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace bm {

class Settings : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Settings;
  using Values = std::map<std::string, int, std::less<>>;

  int getInt(const std::string& key, int def = 0);
  // A bad key is refused with an error line; a failed write is logged and keeps the old
  // file, while the new value stays in memory for the rest of the run.
  void setInt(const std::string& key, int value);
  // Several keys in one write (one flush to the disk instead of one each).
  void setInts(std::initializer_list<std::pair<std::string, int>> values);
  bool hasKey(const std::string& key);
  void deleteKey(const std::string& key);

  // Uses (and creates) this folder from now on and reads its store. Without a call the
  // platform's data folder is used, found on first use.
  void setFolder(std::string folder);
  const std::string& folder();
  std::string filePath();
  // False after a write failed, until one succeeds.
  bool lastWriteOk() const { return lastWriteOk_; }

  // Printable ASCII, no '=', 1..kMaxKeyLength characters.
  static bool validKey(std::string_view key);
  static constexpr size_t kMaxKeyLength = 200;
  static constexpr const char* kHeader = "boomanor-settings 1";
  static constexpr const char* kFileName = "settings.txt";

  // The file's text form. parse reports "line N: message" (or what is wrong overall).
  static bool parse(std::string_view text, Values& out, std::string& error);
  static std::string format(const Values& values);
  static uint32_t checksum(std::string_view keyLines);

  // The platform's per-user settings folder, empty when there is none: on desktops
  // $XDG_CONFIG_HOME/boomanor/ (~/.config/boomanor/), on Android SDL's pref path.
  static std::string platformFolder();
  // Where earlier versions kept the store (SDL's pref path on desktops); "" when none.
  static std::string legacyFolder();
  // Copies settings.txt from `from` to `to` when only the first has one (the original
  // stays). False when a store was there but could not be copied.
  static bool migrate(const std::string& from, const std::string& to);
  static constexpr const char* kFolderName = "boomanor";

 private:
  void ensureLoaded();
  void load();
  bool save();

  Values values_;
  std::string folder_;
  bool loaded_ = false;
  bool lastWriteOk_ = true;
};

inline Settings& settings() { return Engine::get().service<Settings>(); }

}  // namespace bm
