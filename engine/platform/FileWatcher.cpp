// The file watcher over inotify (Linux, Android), or nothing where there is none.
#include "engine/platform/FileWatcher.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace bm {

#if defined(__linux__)

// Turns inotify events into a list of finished file paths. watch() creates one inotify descriptor,
// shared by later calls, and registers a folder with the folders below it, since inotify does not
// watch a tree by itself. The map from watch descriptor to folder then lets poll() rebuild full
// paths, because an event carries only a descriptor and a bare name. Where inotify is missing,
// stubs keep the same interface and watch() fails with a reason.
struct FileWatcher::Impl {
  int fd = -1;
  std::unordered_map<int, std::string> folders;  // watch descriptor -> folder

  ~Impl() {
    if (fd >= 0) ::close(fd);
  }

  bool add(const std::string& folder, std::string& error) {
    const int wd = ::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR);
    if (wd < 0) {
      error = "cannot watch " + folder + ": " + std::strerror(errno);
      return false;
    }
    // Adding a folder that is already watched returns the same descriptor, so this overwrites its
    // entry instead of adding a second one.
    folders[wd] = folder;
    return true;
  }

  bool addTree(const std::string& folder, std::string& error) {
    if (!add(folder, error)) return false;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !add(it->path().string(), error)) return false;
    return true;
  }
};

FileWatcher::FileWatcher() : impl_(std::make_unique<Impl>()) {}
FileWatcher::~FileWatcher() = default;

bool FileWatcher::available() { return true; }

bool FileWatcher::watch(const std::string& folder, std::string& error) {
  // Non-blocking, so the read in poll() fails with EAGAIN on an empty queue instead of waiting.
  if (impl_->fd < 0) impl_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (impl_->fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "cannot watch " + folder + ": not a folder";
    return false;
  }
  return impl_->addTree(folder, error);
}

std::vector<std::string> FileWatcher::poll() {
  std::vector<std::string> out;
  if (impl_->fd < 0) return out;
  alignas(inotify_event) char buf[16384];
  for (;;) {
    const ssize_t n = ::read(impl_->fd, buf, sizeof buf);
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      // Events vary in length: the name's `len` bytes follow the fixed part. Advancing here,
      // before the `continue`s below, keeps a skipped event from being read again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      auto folder = impl_->folders.find(e->wd);
      // No name means the event concerns the watched folder itself, so there is no file to report.
      if (folder == impl_->folders.end() || e->len == 0) continue;
      const std::string path = folder->second + "/" + e->name;
      if (e->mask & IN_ISDIR) {
        // A new folder: watch it, and report what was already written into it.
        std::string ignored;
        // Watching comes before listing, so a file finished between the two still raises an event;
        // if it is listed as well, the pass at the end drops the repeat.
        if (e->mask & (IN_CREATE | IN_MOVED_TO) && impl_->addTree(path, ignored)) {
          std::error_code ec;
          for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
               !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) out.push_back(it->path().string());
        }
        continue;
      }
      if (!(e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))) continue;  // a file made: wait until it is written
      out.push_back(path);
    }
  }
  // Each once, where it was last finished.
  std::vector<std::string> unique;
  // Walking backwards keeps the last occurrence: a, b, a is collected as a, b and reversed to b,
  // a.
  for (auto it = out.rbegin(); it != out.rend(); ++it)
    if (std::find(unique.begin(), unique.end(), *it) == unique.end()) unique.push_back(*it);
  std::reverse(unique.begin(), unique.end());
  return unique;
}

#else

// Empty, but it must be a complete type for make_unique and the destructor below.
struct FileWatcher::Impl {};
FileWatcher::FileWatcher() : impl_(std::make_unique<Impl>()) {}
FileWatcher::~FileWatcher() = default;
bool FileWatcher::available() { return false; }
bool FileWatcher::watch(const std::string& folder, std::string& error) {
  error = "cannot watch " + folder + ": this platform has no file watching";
  return false;
}
std::vector<std::string> FileWatcher::poll() { return {}; }

#endif

}  // namespace bm
