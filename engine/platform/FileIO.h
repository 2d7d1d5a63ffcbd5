// Reading the game's files. Every asset goes through SDL's RWops, so the same calls read
// a file on a desktop disk and one packed inside an Android APK (a relative path there
// names a file in the package's assets). Writing the player's own files (settings,
// recordings) is not done here.
#pragma once
#include <cstdint>
#include <string>

struct SDL_RWops;

namespace bm {

// Opens a file to read; nullptr with a message naming the file when it cannot.
SDL_RWops* openForReading(const std::string& path, std::string& error);
// Reads a whole file. false with a message naming the file when it is missing or unreadable.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);
// Reads at most the first `maxBytes` of a file and gives its whole size, for a header that
// says what the rest holds; a file whose size cannot be told is read whole.
bool readFileStart(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& fileSize,
                   std::string& error);
// True when the file can be opened to read.
bool canReadFile(const std::string& path);

// The folder the running program's file is in, ending in '/'; "" when the platform
// cannot say (the game then finds its data another way).
std::string programFolder();

}  // namespace bm
