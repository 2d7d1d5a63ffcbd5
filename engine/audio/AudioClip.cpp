// The "audio" asset loader and the WAV header reader that gives a clip its length.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/platform/FileIO.h"

namespace bm {
namespace {

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool readWavLength(const std::string& file, float& seconds, std::string& error) {
  std::string bytes, why;
  if (!readWholeFile(file, bytes, why)) return error = "cannot open " + file, false;
  return wavLength(bytes, file, seconds, error);
}

namespace {

enum class Walk { Found, Broken, NeedMore };

// Walks a WAV's chunks in the first `have` bytes of a file of `fileSize` bytes: NeedMore
// when a header the walk must read lies past what was read.
Walk walkWav(const unsigned char* data, uint64_t have, uint64_t fileSize, const std::string& file, float& seconds,
             std::string& error) {
  if (fileSize < 12 || have < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return error = file + " is not a WAV file", Walk::Broken;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  uint64_t pos = 12;
  // Walk the chunks; a damaged size must never send us past the end of the file.
  while (pos + 8 <= fileSize) {
    if (pos + 8 > have) return Walk::NeedMore;
    const unsigned char* head = data + pos;
    const uint32_t size = le32(head + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > fileSize) return error = file + ": damaged format chunk", Walk::Broken;
      if (body + 16 > have) return Walk::NeedMore;
      const unsigned char* fmt = data + body;
      const uint16_t format = le16(fmt);
      if (format != 1 && format != 3 && format != 0xFFFE)
        return error = file + ": unsupported WAV encoding " + std::to_string(format) + " (PCM or float expected)",
               Walk::Broken;
      byteRate = le32(fmt + 8);
      if (le16(fmt + 2) == 0 || byteRate == 0) return error = file + ": damaged format chunk", Walk::Broken;
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) return error = file + ": data before the format chunk", Walk::Broken;
      const uint64_t avail = fileSize - body;
      const uint64_t bytesOfSound = size > avail ? avail : size;  // streams written unfinished say 0xFFFFFFFF
      seconds = static_cast<float>(static_cast<double>(bytesOfSound) / byteRate);
      return Walk::Found;
    }
    pos = body + size + (size & 1u);
  }
  return error = file + ": no sound data in the file", Walk::Broken;
}

}  // namespace

bool wavLength(const std::string& bytes, const std::string& file, float& seconds, std::string& error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return walkWav(data, bytes.size(), bytes.size(), file, seconds, error) == Walk::Found;
}

// An Ogg Vorbis stream's length: the sample rate from its identification header and the
// last page's granule position (the number of samples decoded by the end).
bool oggLength(const std::string& bytes, const std::string& file, float& seconds, std::string& error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 28 || std::memcmp(data, "OggS", 4) != 0) return error = file + " is not an Ogg file", false;
  const size_t segments = data[26];
  const size_t packet = 27 + segments;
  if (packet + 16 > n || std::memcmp(data + packet, "\x01vorbis", 7) != 0)
    return error = file + ": not an Ogg Vorbis stream", false;
  const uint32_t rate = le32(data + packet + 12);
  if (rate == 0) return error = file + ": damaged Vorbis header", false;
  // The last page that carries a granule position (the final page always does).
  for (size_t i = n - 27 + 1; i-- > 0;) {
    if (std::memcmp(data + i, "OggS", 4) != 0) continue;
    uint64_t granule = 0;
    for (int b = 7; b >= 0; --b) granule = (granule << 8) | data[i + 6 + static_cast<size_t>(b)];
    if (granule == UINT64_MAX) continue;  // a page where no packet ends
    seconds = static_cast<float>(static_cast<double>(granule) / rate);
    return true;
  }
  return error = file + ": no sound data in the file", false;
}

bool readClipLength(const std::string& file, float& seconds, std::string& error) {
  // A WAV says its length in its first bytes: a room's start reads those, not every
  // sample of every sound it may play. An Ogg stream ends with it, so it is read whole.
  std::string bytes, why;
  uint64_t fileSize = 0;
  if (!readFileStart(file, 4096, bytes, fileSize, why)) return error = "cannot open " + file, false;
  const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  if (!ogg) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const Walk w = walkWav(data, bytes.size(), fileSize, file, seconds, error);
    if (w != Walk::NeedMore) return w == Walk::Found;
  }
  if (!readWholeFile(file, bytes, why)) return error = "cannot open " + file, false;
  return ogg ? oggLength(bytes, file, seconds, error) : wavLength(bytes, file, seconds, error);
}

std::shared_ptr<const void> loadAudioClipAsset(const std::string& name, std::string& error) {
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
    return error = "audio clip \"" + name + "\": not a clip name", nullptr;
  auto& a = assets();
  // Sounds are WAV; music is Ogg Vorbis (a tenth of the size).
  for (const char* place : {"sounds/.wav", "music/.ogg", "music/.wav", "sounds/.ogg"}) {
    const std::string_view pl(place);
    const size_t slash = pl.find('/') + 1;
    const std::string path = a.generatedPath(std::string(pl.substr(0, slash)) + name + std::string(pl.substr(slash)));
    if (!Assets::fileExists(path)) continue;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = path;
    std::string why;
    if (!readClipLength(path, clip->length, why)) return error = "audio clip \"" + name + "\": " + why, nullptr;
    return clip;
  }
  error = "audio clip \"" + name + "\": no sounds/" + name + ".wav or music/" + name + ".ogg in " +
          (a.generatedRoot().empty() ? std::string("(no generated content folder set)") : a.generatedRoot());
  return nullptr;
}

}  // namespace bm
