// Finds the game's data folders from where the program is (see DataFolders.h).
#include "app/DataFolders.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/platform/FileIO.h"

namespace bm {

namespace fs = std::filesystem;

namespace {

// Settles on one content and one generated folder by trying places in order of preference.
// findDataFoldersFrom looks for an installed share folder, then has readPathsFile try the
// program's folder and those above it, and otherwise returns plain relative names without checking
// them. The from field of the result says which place won.
bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Line by line: the content folder, then the generated folder. Both must exist.
bool readPathsFile(const fs::path& file, DataFolders& out) {
  std::string text, why;
  if (!Assets::readFile(file.string(), text, why)) return false;
  std::string lines[2];
  size_t start = 0;
  for (auto& line : lines) {
    const size_t nl = text.find('\n', start);
    line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (nl == std::string::npos) {
      // No newline is left, so the next substr starts at the end and gives an empty line, which
      // refuses the file below.
      start = text.size();
    } else {
      start = nl + 1;
    }
  }
  if (lines[0].empty() || lines[1].empty() || !isFolder(lines[0]) || !isFolder(lines[1])) return false;
  // Filled only once both folders are known to exist, so a refused file leaves the caller's result
  // untouched for the next try.
  out.content = lines[0];
  out.generated = lines[1];
  out.from = file.string();
  return true;
}

}  // namespace

DataFolders findDataFoldersFrom(const std::string& programFolder) {
  DataFolders d;
  if (!programFolder.empty()) {
    const fs::path exe = fs::path(programFolder);
    const fs::path share = exe.parent_path().parent_path() / kInstalledDataFolder;
    // programFolder ends in '/', so exe.parent_path() is the folder itself.
    if (isFolder(share / "content") && isFolder(share / "generated")) {
      d.content = (share / "content").lexically_normal().string();
      d.generated = (share / "generated").lexically_normal().string();
      d.from = "beside the program";
      return d;
    }
    fs::path dir = exe.parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
      if (readPathsFile(dir / kDataPathsFile, d)) return d;
      // The root is its own parent; stopping here keeps it from being read again.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  d.content = "content";
  d.generated = "generated";
  d.from = "the working folder";
  return d;
}

DataFolders findDataFolders() {
  // Searched once, on the first call; later calls get a copy of that answer.
  static const DataFolders found = findDataFoldersFrom(programFolder());
  return found;
}

}  // namespace bm
