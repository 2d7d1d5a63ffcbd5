// The settings store: reading, checking and atomically rewriting settings.txt.
#include "engine/settings/Settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace bm {
namespace {

// A real store holds a few dozen keys; anything this big is not ours.
constexpr size_t kMaxFileBytes = 1u << 20;

std::string hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

std::string joinPath(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

enum class ReadResult { Ok, Missing, Failed, TooLarge };

// Sets a damaged store aside under the first free name: settings.txt.damaged, then
// settings.txt.damaged.2, .3, ... so a second damaged store never replaces the first one
// kept. Returns the name it now has, or "" (with errno) when it could not be kept.
std::string keepAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string kept = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
    // link fails when the name is taken, where rename would replace it.
    if (::link(path.c_str(), kept.c_str()) == 0) {
      ::unlink(path.c_str());
      return kept;
    }
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    why = std::string("cannot be read: ") + std::strerror(errno);
    return ReadResult::Failed;
  }
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (text.size() > kMaxFileBytes) {
      std::fclose(f);
      why = "is too large to be a settings file";
      return ReadResult::TooLarge;
    }
  }
  const bool bad = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (bad) {
    why = std::string("cannot be read: ") + std::strerror(err);
    return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

}  // namespace

bool Settings::validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7e || c == '=') return false;
  return true;
}

uint32_t Settings::checksum(std::string_view keyLines) {
  uint32_t h = 2166136261u;  // FNV-1a: small, and any torn or flipped byte changes it
  for (unsigned char c : keyLines) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string Settings::format(const Values& values) {
  std::string lines;
  for (auto& [k, v] : values) lines += k + "=" + std::to_string(v) + "\n";
  return std::string(kHeader) + "\n" + lines + "end " + std::to_string(values.size()) + " " + hex8(checksum(lines)) +
         "\n";
}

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
    if (lastLine) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = lastLine ? text.size() : end + 1;

    if (lineNo == 1) {
      if (line != kHeader) return fail(std::string("not a settings file (expected \"") + kHeader + "\")");
      keyStart = keyEnd = pos;
      continue;
    }
    if (ended) return fail("text after the end line");
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view key = line.substr(0, eq), num = line.substr(eq + 1);
      if (!validKey(key)) return fail("bad key \"" + printableText(key, 80) + "\"");
      int v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size())
        return fail("bad value \"" + printableText(num, 80) + "\" for key \"" + std::string(key) + "\"");
      if (!values.emplace(std::string(key), v).second) return fail("key \"" + std::string(key) + "\" appears twice");
      keyEnd = pos;
      continue;
    }
    if (!line.starts_with("end ")) return fail("expected key=value or the end line, got \"" + printableText(line, 80) + "\"");
    const std::string_view rest = line.substr(4);
    const size_t sp = rest.find(' ');
    size_t count = 0;
    uint32_t sum = 0;
    const std::string_view cs = sp == std::string_view::npos ? std::string_view{} : rest.substr(0, sp);
    const std::string_view ss = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    auto rc = std::from_chars(cs.data(), cs.data() + cs.size(), count);
    auto rs = std::from_chars(ss.data(), ss.data() + ss.size(), sum, 16);
    if (cs.empty() || ss.size() != 8 || rc.ptr != cs.data() + cs.size() || rs.ptr != ss.data() + ss.size())
      return fail("bad end line \"" + printableText(line, 80) + "\"");
    if (count != values.size())
      return fail("the end line counts " + std::to_string(count) + " keys but there are " + std::to_string(values.size()));
    if (sum != checksum(text.substr(keyStart, keyEnd - keyStart)))
      return fail("the checksum does not match (the file was damaged or changed by hand)");
    ended = true;
  }
  if (!ended) return error = "no end line (the file was cut short)", false;
  out = std::move(values);
  return true;
}

#if defined(__ANDROID__)
std::string Settings::platformFolder() {
  // The only place the store asks the platform where the player's data lives.
  char* p = SDL_GetPrefPath("BooManorStudio", "BooManor");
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

bool Settings::migrate(const std::string& from, const std::string& to) {
  const std::string oldPath = joinPath(from, kFileName), newPath = joinPath(to, kFileName);
  std::error_code ec;
  if (from.empty() || to.empty() || std::filesystem::exists(newPath, ec) || !std::filesystem::is_regular_file(oldPath, ec))
    return true;  // nothing to move
  std::string text, why;
  if (readFile(oldPath, text, why) != ReadResult::Ok) {
    logWarning("settings: cannot read the earlier store " + oldPath + " (" + why + ")");
    return false;
  }
  std::filesystem::create_directories(to, ec);
  const std::string tmp = newPath + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
            ::fsync(::fileno(f)) == 0;
  if (f && std::fclose(f) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), newPath.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    logWarning("settings: cannot copy the earlier store " + oldPath + " to " + newPath + ": " + std::strerror(errno));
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

void Settings::ensureLoaded() {
  if (loaded_) return;
  folder_ = platformFolder();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
      logWarning("settings: cannot make " + folder_ + ": " + ec.message());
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
  const std::string kept = keepAside(path);
  const std::string keptNote = kept.empty() ? std::string("could not keep a copy: ") + std::strerror(errno) : "kept as " + kept;
  logWarning("settings: " + path + " " + why + "; starting with empty settings (" + keptNote + ")");
}

bool Settings::save() {
  if (folder_.empty()) return false;
  const std::string path = joinPath(folder_, kFileName);
  const std::string tmp = path + ".tmp";
  const std::string text = format(values_);
  auto failed = [&](const char* what) {
    const int err = errno;
    ::unlink(tmp.c_str());  // unlink, not remove: never takes a directory with it
    logError("settings: " + std::string(what) + " " + tmp + " failed: " + std::strerror(err) +
             "; the stored settings are unchanged");
    return false;
  };
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return failed("creating");
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  const bool synced = wrote && (throwAway_ || ::fsync(::fileno(f)) == 0);
  const int err = errno;
  const bool closed = std::fclose(f) == 0;
  errno = err;
  if (!wrote) return failed("writing");
  if (!synced) return failed("syncing");
  if (!closed) return failed("closing");
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return failed("renaming");
  // The rename itself must reach the disk, or a power cut could bring back the old file.
  if (throwAway_) return true;
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    if (::fsync(dir) != 0 && errno != EINVAL) logWarning("settings: syncing " + folder_ + " failed: " + std::strerror(errno));
    ::close(dir);
  }
#if defined(__EMSCRIPTEN__)
  // In a browser the folder is kept in its storage only when the page writes it back.
  EM_ASM({ if (Module.bmPersist) Module.bmPersist(); });
#endif
  return true;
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
  if (it != values_.end() && it->second == value && lastWriteOk_) return;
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
      continue;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) continue;
    values_[key] = value;
    changed = true;
  }
  if (changed || !lastWriteOk_) lastWriteOk_ = save();
}

void Settings::deleteKey(const std::string& key) {
  ensureLoaded();
  if (values_.erase(key)) lastWriteOk_ = save();
}

}  // namespace bm
