// Reading, setting aside and atomically writing the player's own files.
#include "engine/settings/StoreFile.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bm::storefile {

std::string joinPath(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

uint32_t checksum(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

namespace {
// How many damaged files are kept, and the name of the n-th (1 is the oldest).
constexpr int kKeptCopies = 999;
std::string keptName(const std::string& path, int n) {
  return path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
}
}  // namespace

std::string keepAside(const std::string& path) {
  auto take = [&](const std::string& kept) {
    ::unlink(path.c_str());
    return kept;
  };
  for (int n = 1; n <= kKeptCopies; ++n) {
    const std::string kept = keptName(path, n);
    // link fails when the name is taken, where rename would replace it.
    if (::link(path.c_str(), kept.c_str()) == 0) return take(kept);
    if (errno != EEXIST) return "";
  }
  // Every name is taken: the oldest copy goes and the others move down one name, so the
  // newest damaged file is always kept.
  if (::unlink(keptName(path, 1).c_str()) != 0 && errno != ENOENT) return "";
  for (int n = 2; n <= kKeptCopies; ++n)
    if (::rename(keptName(path, n).c_str(), keptName(path, n - 1).c_str()) != 0 && errno != ENOENT) return "";
  const std::string newest = keptName(path, kKeptCopies);
  if (::link(path.c_str(), newest.c_str()) == 0) return take(newest);
  return "";
}

ReadResult read(const std::string& path, size_t maxBytes, const char* what, std::string& text, std::string& why) {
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
    if (text.size() > maxBytes) {
      std::fclose(f);
      why = std::string("is too large to be ") + what;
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

bool writeAtomically(const std::string& path, std::string_view text, bool sync, std::string& why) {
  const std::string tmp = path + ".tmp";
  auto failed = [&](const char* step) {
    const int err = errno;
    ::unlink(tmp.c_str());  // unlink, not remove: never takes a directory with it
    why = std::string(step) + " " + tmp + " failed: " + std::strerror(err);
    return false;
  };
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return failed("creating");
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  const bool synced = wrote && (!sync || ::fsync(::fileno(f)) == 0);
  const int err = errno;
  const bool closed = std::fclose(f) == 0;
  errno = err;
  if (!wrote) return failed("writing");
  if (!synced) return failed("syncing");
  if (!closed) return failed("closing");
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return failed("renaming");
  if (!sync) return true;
  // The rename itself must reach the disk, or a power cut could bring back the old file.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    if (::fsync(dir) != 0 && errno != EINVAL) why = "syncing " + folder + " failed: " + std::strerror(errno);
    ::close(dir);
  }
#if defined(__EMSCRIPTEN__)
  // In a browser the player's folder reaches the browser's storage only when the page
  // writes it back (packaging/web/pre.js).
  EM_ASM({ if (Module.bmPersist) Module.bmPersist(); });
#endif
  return true;
}

}  // namespace bm::storefile
