// The "audio" asset loader and the WAV header reader that gives a clip its length.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/assets/Assets.h"

namespace bm {
namespace {

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool readWavLength(const std::string& file, float& seconds, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return error = "cannot open " + file, false;
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return error = file + " is not a WAV file", false;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  uint64_t pos = 12;
  // Walk the chunks; a damaged size must never send us past the end of the file.
  while (pos + 8 <= fileSize) {
    unsigned char head[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(head), 8)) break;
    const uint32_t size = le32(head + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return error = file + ": damaged format chunk", false;
      const uint16_t format = le16(fmt);
      if (format != 1 && format != 3 && format != 0xFFFE)
        return error = file + ": unsupported WAV encoding " + std::to_string(format) + " (PCM or float expected)", false;
      byteRate = le32(fmt + 8);
      if (le16(fmt + 2) == 0 || byteRate == 0) return error = file + ": damaged format chunk", false;
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) return error = file + ": data before the format chunk", false;
      const uint64_t avail = fileSize - body;
      const uint64_t bytes = size > avail ? avail : size;  // streams written unfinished say 0xFFFFFFFF
      seconds = static_cast<float>(static_cast<double>(bytes) / byteRate);
      return true;
    }
    pos = body + size + (size & 1u);
  }
  return error = file + ": no sound data in the file", false;
}

std::shared_ptr<const void> loadAudioClipAsset(const std::string& name, std::string& error) {
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
    return error = "audio clip \"" + name + "\": not a clip name", nullptr;
  auto& a = assets();
  for (const char* folder : {"sounds/", "music/"}) {
    const std::string path = a.generatedPath(std::string(folder) + name + ".wav");
    if (!Assets::fileExists(path)) continue;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = path;
    std::string why;
    if (!readWavLength(path, clip->length, why)) return error = "audio clip \"" + name + "\": " + why, nullptr;
    return clip;
  }
  error = "audio clip \"" + name + "\": no sounds/" + name + ".wav or music/" + name + ".wav in " +
          (a.generatedRoot().empty() ? std::string("(no generated content folder set)") : a.generatedRoot());
  return nullptr;
}

}  // namespace bm
