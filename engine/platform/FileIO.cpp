// File reading through SDL's RWops (see FileIO.h).
#include "engine/platform/FileIO.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace bm {

SDL_RWops* openForReading(const std::string& path, std::string& error) {
#if !defined(__ANDROID__)
  // On a disk a folder opens as a file and fails only when read; say what it is.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not a file";
    return nullptr;
  }
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) error = path + ": file not found";
  return rw;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  SDL_RWops* rw = openForReading(path, error);
  if (!rw) return false;
  bytes.clear();
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char buf[65536];
  for (;;) {
    const size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
    if (n == 0) break;
    bytes.append(buf, n);
  }
  // A short read of a file whose size is known means the read failed part way.
  const bool ok = size < 0 || static_cast<Sint64>(bytes.size()) == size;
  SDL_RWclose(rw);
  if (!ok) error = path + ": cannot read the file";
  return ok;
}

bool readFileStart(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& fileSize,
                   std::string& error) {
  SDL_RWops* rw = openForReading(path, error);
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0) {
    SDL_RWclose(rw);
    if (!readWholeFile(path, bytes, error)) return false;
    fileSize = bytes.size();
    return true;
  }
  fileSize = static_cast<uint64_t>(size);
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(fileSize, maxBytes)));
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  SDL_RWclose(rw);
  if (got != bytes.size()) return error = path + ": cannot read the file", false;
  return true;
}

bool canReadFile(const std::string& path) {
  std::string error;
  SDL_RWops* rw = openForReading(path, error);
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::string programFolder() {
  char* p = SDL_GetBasePath();
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}

}  // namespace bm
