// Which files under some folders were written since the last look: the engine's way of
// noticing that content changed while the game runs (live reload, --watch).
//
// A file counts once it is complete: closed after writing, or moved into place (the way
// editors and our build tools save). A half-written file is never reported, so whoever
// reads it next reads the whole of it. Folders made later under a watched one are
// watched too.
//
// Linux and Android watch through inotify; elsewhere there is nothing to watch with:
// available() is false, watch() says so and poll() never reports anything.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace bm {

class FileWatcher {
 public:
  FileWatcher();
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  static bool available();

  // Watches `folder` and every folder under it. false with a reason when it cannot.
  bool watch(const std::string& folder, std::string& error);

  // Full paths of the files finished since the last call, each once, in the order they
  // were finished. Never waits.
  std::vector<std::string> poll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bm
