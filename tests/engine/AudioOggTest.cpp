// Music is Ogg Vorbis: a clip's length comes from the stream's own header and last page,
// damaged files are refused with a reason, and the built music really is Ogg.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

// One Ogg page holding `packet` (a single segment), with the granule position given.
std::string page(uint64_t granule, const std::string& packet, uint8_t type = 0) {
  std::string p = "OggS";
  p += '\0';
  p += static_cast<char>(type);
  for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
  p += std::string(12, '\0');  // serial, sequence, checksum (not checked by the length reader)
  p += '\1';
  p += static_cast<char>(packet.size());
  return p + packet;
}

std::string vorbisId(uint32_t rate) {
  std::string id = "\x01vorbis";
  id += std::string(4, '\0');  // version
  id += '\1';                   // channels
  for (int i = 0; i < 4; ++i) id += static_cast<char>((rate >> (8 * i)) & 0xff);
  id += std::string(16, '\0');  // bitrates, block sizes, framing
  return id;
}

TEST(OggLength, FromTheRateAndTheLastGranule) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    float seconds;
  };
  const std::string head = page(0, vorbisId(22050), 2);
  const Case cases[] = {
      {"two seconds", head + page(22050, "a") + page(44100, "b", 4), true, 2.0f},
      {"a last page where no packet ends", head + page(11025, "a") + page(UINT64_MAX, "b"), true, 0.5f},
      {"not Ogg", "RIFF....WAVE", false, 0},
      {"Ogg but not Vorbis", page(0, std::string("\x01opus___") + std::string(20, '\0'), 2), false, 0},
      {"a rate of zero", page(0, vorbisId(0), 2) + page(100, "a"), false, 0},
      {"cut short", head.substr(0, 20), false, 0},
  };
  for (const Case& c : cases) {
    float s = -1;
    std::string error;
    EXPECT_EQ(oggLength(c.bytes, "t.ogg", s, error), c.ok) << c.what << ": " << error;
    if (c.ok) EXPECT_NEAR(s, c.seconds, 1e-4f) << c.what;
    else EXPECT_NE(error.find("t.ogg"), std::string::npos) << c.what;
  }
}

TEST(OggLength, TheBuiltMusicIsOggAndItsClipHasItsLength) {
  const std::string gen = BM_GENERATED_CONTENT_DIR;
  if (!fs::exists(gen + "/music/bedroom_theme.ogg")) GTEST_SKIP() << "content not built";
  assets().setRoots(BM_SOURCE_CONTENT_DIR, gen);
  std::string error;
  auto clip = std::static_pointer_cast<const AudioClip>(loadAudioClipAsset("bedroom_theme", error));
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(fs::path(clip->file).extension(), ".ogg");
  EXPECT_GT(clip->length, 20.0f);
  EXPECT_LT(clip->length, 90.0f);
  Engine::reset();
}

}  // namespace
