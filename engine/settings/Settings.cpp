// The settings store: reading, checking and atomically rewriting settings.txt.
#include "engine/settings/Settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/settings/StoreFile.h"

namespace bm {
namespace {

// A real store holds a few dozen keys; anything this big is not ours.
constexpr size_t kMaxFileBytes = 1u << 20;

using storefile::hex8;
using storefile::joinPath;
using storefile::ReadResult;

// `text` receives the content and `why` is worded to follow the path in a log line, such as "is
// too large to be a settings file" once more than 1048576 bytes have been read.
ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
  return storefile::read(path, kMaxFileBytes, "a settings file", text, why);
}

}  // namespace

// An '=' inside a key would split its line in the wrong place and a newline would break it in two,
// so both are refused before they can reach the file. A space is allowed.
bool Settings::validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7e || c == '=') return false;
  return true;
}

uint32_t Settings::checksum(std::string_view keyLines) { return storefile::checksum(keyLines); }

// The map iterates in key order, so equal values give identical text. For a=1 and b=-2 the key
// lines are "a=1\nb=-2\n", and the checksum covers those 9 bytes, newlines included; the header
// and the end line stay outside it. parse must hash exactly the same range.
std::string Settings::format(const Values& values) {
  std::string lines;
  for (auto& [k, v] : values) lines += k + "=" + std::to_string(v) + "\n";
  return std::string(kHeader) + "\n" + lines + "end " + std::to_string(values.size()) + " " + hex8(checksum(lines)) +
         "\n";
}

// Goes through the text once, line by line: header, key lines, end line. `out` is assigned only
// after everything has passed, so a failed parse leaves the caller's values untouched.
bool Settings::parse(std::string_view text, Values& out, std::string& error) {
  if (text.empty()) return error = "the file is empty", false;
  Values values;
  int lineNo = 0;
  size_t pos = 0, keyStart = 0, keyEnd = 0;
  bool ended = false;
  auto fail = [&](const std::string& msg) {
    error = "line " + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  while (pos < text.size()) {
    ++lineNo;
    size_t end = text.find('\n', pos);
    const bool lastLine = end == std::string_view::npos;
    // A last line without a newline is still read. After a final newline `pos` equals the size, so
    // no empty extra line is seen.
    if (lastLine) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = lastLine ? text.size() : end + 1;

    if (lineNo == 1) {
      if (line != kHeader) return fail(std::string("not a settings file (expected \"") + kHeader + "\")");
      // The checksummed range starts after the header. The header's 19 characters and its newline
      // put keyStart at 20; a first line "a=1\n" then moves keyEnd to 24. With no keys the range
      // stays empty.
      keyStart = keyEnd = pos;
      continue;
    }
    // Even a blank line after the end line is refused.
    if (ended) return fail("text after the end line");
    // Looking for '=' before "end " lets a key such as "end 2" work, since an end line holds no
    // '='. The first '=' splits the line, so "a=1=2" has the value "1=2" and fails below.
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view key = line.substr(0, eq), num = line.substr(eq + 1);
      if (!validKey(key)) return fail("bad key \"" + printableText(key, 80) + "\"");
      int v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      // from_chars stops at the first character it cannot use, so the end pointer must be checked
      // too: "12x" would otherwise pass as 12. A value outside int, such as 2147483648, is
      // reported through `ec`.
      if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size())
        return fail("bad value \"" + printableText(num, 80) + "\" for key \"" + std::string(key) + "\"");
      // emplace does not replace an existing entry, which is how a repeated key shows up.
      if (!values.emplace(std::string(key), v).second) return fail("key \"" + std::string(key) + "\" appears twice");
      keyEnd = pos;
      continue;
    }
    if (!line.starts_with("end ")) return fail("expected key=value or the end line, got \"" + printableText(line, 80) + "\"");
    const std::string_view rest = line.substr(4);
    const size_t sp = rest.find(' ');
    size_t count = 0;
    uint32_t sum = 0;
    // Without a second space both parts stay empty, and the test below refuses the line.
    const std::string_view cs = sp == std::string_view::npos ? std::string_view{} : rest.substr(0, sp);
    const std::string_view ss = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    auto rc = std::from_chars(cs.data(), cs.data() + cs.size(), count);
    auto rs = std::from_chars(ss.data(), ss.data() + ss.size(), sum, 16);
    if (cs.empty() || ss.size() != 8 || rc.ptr != cs.data() + cs.size() || rs.ptr != ss.data() + ss.size())
      return fail("bad end line \"" + printableText(line, 80) + "\"");
    if (count != values.size())
      return fail("the end line counts " + std::to_string(count) + " keys but there are " + std::to_string(values.size()));
    // Hashes the raw bytes of the file, not the parsed values written out again.
    if (sum != checksum(text.substr(keyStart, keyEnd - keyStart)))
      return fail("the checksum does not match (the file was damaged or changed by hand)");
    ended = true;
  }
  // A file cut off between two lines has only well-formed lines, so the absent end line is what
  // gives it away.
  if (!ended) return error = "no end line (the file was cut short)", false;
  out = std::move(values);
  return true;
}

#if defined(__ANDROID__)
std::string Settings::platformFolder() {
  // The only place the store asks the platform where the player's data lives.
  char* p = SDL_GetPrefPath("BooManorStudio", "BooManor");
  // An empty result makes ensureLoaded keep the settings in memory only.
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}

std::string Settings::legacyFolder() { return {}; }
#else
namespace {
// An XDG base folder: the variable when it holds an absolute path (the rule of the
// standard), else HOME + the default; "" without either.
std::string xdgBase(const char* variable, const char* homeDefault) {
  const char* v = std::getenv(variable);
  // A relative path is ignored and HOME is tried instead. With the variable unset, HOME=/home/u
  // and the default ".config", the result is /home/u/.config.
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/" + homeDefault;
  return {};
}
}  // namespace

std::string Settings::platformFolder() {
  const std::string base = xdgBase("XDG_CONFIG_HOME", ".config");
  if (base.empty()) return {};
  return base + "/" + kFolderName + "/";
}

std::string Settings::legacyFolder() {
  // Where earlier versions kept the store: SDL's per-user data folder. Worked out by hand,
  // because asking SDL would create the folder.
  const std::string base = xdgBase("XDG_DATA_HOME", ".local/share");
  if (base.empty()) return {};
  return base + "/BooManorStudio/BooManor/";
}
#endif

// A store already at `to` wins and is never overwritten, so calling this again is harmless.
bool Settings::migrate(const std::string& from, const std::string& to) {
  const std::string oldPath = joinPath(from, kFileName), newPath = joinPath(to, kFileName);
  std::error_code ec;
  if (from.empty() || to.empty() || std::filesystem::exists(newPath, ec) || !std::filesystem::is_regular_file(oldPath, ec))
    return true;  // nothing to move
  std::string text, why;
  // The text is copied without being parsed; load checks it afterwards in the new folder, as it
  // does any store.
  if (readFile(oldPath, text, why) != ReadResult::Ok) {
    logWarning("settings: cannot read the earlier store " + oldPath + " (" + why + ")");
    return false;
  }
  // The error code is not looked at here, because a folder that could not be made shows up as a
  // failed write just below.
  std::filesystem::create_directories(to, ec);
  if (!storefile::writeAtomically(newPath, text, true, why)) {
    logWarning("settings: cannot copy the earlier store " + oldPath + " to " + newPath + ": " + why);
    return false;
  }
  // The old file stays where it was: an older copy of the game still finds it.
  logInfo("settings: copied " + oldPath + " to " + newPath);
  return true;
}

void Settings::setFolder(std::string folder) {
  folder_ = std::move(folder);
  if (folder_.empty()) folder_ = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) logError("settings: cannot make the data folder " + folder_ + ": " + ec.message());
  // load also sets loaded_, so when this is called before any other use, ensureLoaded never looks
  // for the platform's folder.
  load();
}

const std::string& Settings::folder() {
  ensureLoaded();
  return folder_;
}

std::string Settings::filePath() {
  ensureLoaded();
  return folder_.empty() ? std::string() : joinPath(folder_, kFileName);
}

// Runs its body once; the public methods that read or change values call it first. An empty
// folder_ afterwards means there is nowhere to write.
void Settings::ensureLoaded() {
  if (loaded_) return;
  folder_ = platformFolder();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
      logWarning("settings: cannot make " + folder_ + ": " + ec.message());
      // Leads into the memory-only branch below.
      folder_.clear();
    } else if (!migrate(legacyFolder(), folder_)) {
      folder_ = legacyFolder();  // keep using the earlier store rather than lose it
    }
  }
  if (folder_.empty()) {
    logWarning(std::string("settings: no data folder (") + SDL_GetError() + "); settings last only this run");
    values_.clear();
    loaded_ = true;
    return;
  }
  load();
}

void Settings::load() {
  values_.clear();
  // Set before reading, so a store that cannot be read is reported once and not tried again at
  // each call.
  loaded_ = true;
  const std::string path = joinPath(folder_, kFileName);
  std::string text, why;
  switch (readFile(path, text, why)) {
    case ReadResult::Missing: return;  // first run
    case ReadResult::Failed:
      logWarning("settings: " + path + " " + why + "; starting with empty settings");
      return;
    case ReadResult::TooLarge: break;  // kept aside below, like any damaged store
    case ReadResult::Ok: {
      Values parsed;
      if (parse(text, parsed, why)) {
        values_ = std::move(parsed);
        return;
      }
      why = "is damaged (" + why + ")";
      break;
    }
  }
  // Moved aside rather than overwritten by the next write, so nothing the player had is lost.
  const std::string kept = storefile::keepAside(path);
  const std::string keptNote = kept.empty() ? std::string("could not keep a copy: ") + std::strerror(errno) : "kept as " + kept;
  logWarning("settings: " + path + " " + why + "; starting with empty settings (" + keptNote + ")");
}

// Rewrites the whole store from values_. Without a folder it returns false and logs nothing, as
// ensureLoaded has already warned.
bool Settings::save() {
  if (folder_.empty()) return false;
  std::string why;
  const bool ok = storefile::writeAtomically(joinPath(folder_, kFileName), format(values_), !throwAway_, why);
  // A reason can come with success too: the file was replaced, but flushing its folder failed.
  // That is only a warning.
  if (!ok) logError("settings: " + why + "; the stored settings are unchanged");
  else if (!why.empty()) logWarning("settings: " + why);
  return ok;
}

int Settings::getInt(const std::string& key, int def) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

bool Settings::hasKey(const std::string& key) {
  ensureLoaded();
  return values_.contains(key);
}

void Settings::setInt(const std::string& key, int value) {
  ensureLoaded();
  if (!validKey(key)) {
    logError("settings: refused key \"" + printableText(key, 80) +
             "\" (keys are 1-200 printable characters without '=')");
    return;
  }
  // Writing what the file already holds would only cost a flush to the disk.
  auto it = values_.find(key);
  // After a failed write the file may lack this value although memory has it, so setting the same
  // value again must try the write once more.
  if (it != values_.end() && it->second == value && lastWriteOk_) return;
  // Memory changes before the write, so getInt returns the new value even if save fails.
  values_[key] = value;
  lastWriteOk_ = save();
}

void Settings::setInts(std::initializer_list<std::pair<std::string, int>> values) {
  ensureLoaded();
  bool changed = false;
  for (auto& [key, value] : values) {
    if (!validKey(key)) {
      logError("settings: refused key \"" + printableText(key, 80) +
               "\" (keys are 1-200 printable characters without '=')");
      // A bad key is skipped alone; the other pairs are still stored.
      continue;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) continue;
    values_[key] = value;
    changed = true;
  }
  // Three changed keys cost one write. When nothing changed, a call after a failed write still
  // tries again.
  if (changed || !lastWriteOk_) lastWriteOk_ = save();
}

void Settings::deleteKey(const std::string& key) {
  ensureLoaded();
  // Deleting a key that is not there writes nothing.
  if (values_.erase(key)) lastWriteOk_ = save();
}

}  // namespace bm
