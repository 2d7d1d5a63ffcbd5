// Where the game's data is: the content we write by hand (scenes, templates, clips) and
// the content made at build time (art, sounds, music, the font). Found from where the
// program itself is, so an installed game and a build folder both run without a path
// compiled into the program.
#pragma once
#include <string>

namespace bm {

struct DataFolders {
  std::string content;
  std::string generated;
  std::string from;  // how they were found (for messages)
};

// In this order:
//   1. PROGRAM/../share/boomanor/{content,generated}  (installed: bin/ beside share/)
//   2. a boomanor-paths.txt in the program's folder or up to three above it, whose two
//      lines name the content and generated folders  (a build folder: CMake writes it)
//   3. "content" and "generated" relative to the working folder (Android reads these
//      from the package's assets)
DataFolders findDataFolders();
// The same search from a given program folder (tests).
DataFolders findDataFoldersFrom(const std::string& programFolder);

// The file a build folder leaves for the program.
constexpr const char* kDataPathsFile = "boomanor-paths.txt";
constexpr const char* kInstalledDataFolder = "share/boomanor";

}  // namespace bm
