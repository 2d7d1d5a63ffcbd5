// Sound channels over the silent backend: what plays, overlapping one-shots, loops, sources
// made at run time or read from scene files, and the clip loader's messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/FrameStep.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {


// A clip without a sound file. Name and length are enough for these tests: the name identifies it
// in the lists, and the length decides when a one-off ends.
AudioClipPtr clipOf(const std::string& name, float length) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->length = length;
  return c;
}

// A mono 16-bit PCM WAV of `seconds` of silence, with `extra` bytes of a chunk no player
// reads before the sound, and only `keep` of its seconds written (as a killed build leaves it).
void writeWav(const fs::path& p, int rate, float seconds, uint32_t extra = 0, float keep = -1) {
  fs::create_directories(p.parent_path());
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  // Two bytes for each 16-bit mono sample. At 8000 samples a second, 0.25 s is 2000 samples and
  // 4000 bytes.
  const uint32_t data = samples * 2;
  std::ofstream f(p, std::ios::binary);
  // WAV numbers are little-endian, so the low byte goes first whatever machine runs the test.
  auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
  auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
  f << "RIFF";
  // The RIFF size leaves out its own first 8 bytes. 36 is made up of 4 for "WAVE", 24 for the
  // format chunk and 8 for the data chunk's header. An extra chunk adds its own 8-byte header and
  // its content.
  u32(36 + data + (extra ? 8 + extra : 0));
  f << "WAVEfmt ";
  // In order: format chunk size, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample. The commas guarantee that they are written from left to right.
  u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 2), u16(2), u16(16);
  // RIFF chunks start at even offsets and no padding byte is written here, so `extra` should be an
  // even number.
  if (extra) {
    f << "LIST";
    u32(extra);
    for (uint32_t i = 0; i < extra; ++i) f.put('x');
  }
  f << "data";
  u32(data);
  // A negative `keep` writes all samples. Otherwise the headers still announce the full length
  // while the file ends early: 1 s at 8000 with `keep` 0.25 announces 8000 samples and holds 2000.
  const uint32_t written = keep < 0 ? samples : static_cast<uint32_t>(rate * keep);
  for (uint32_t i = 0; i < written; ++i) u16(0);
}

class AudioTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Engine::reset();
    // `dir` is set only by tests that called makeContent(); the others have no folder to remove.
    if (!dir.empty()) fs::remove_all(dir);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  AudioSource* source(const std::string& name = "Speaker") {
    auto* s = world().createObject(name)->addComponent<AudioSource>();
    return s;
  }
  // A content folder pair under a fresh temporary folder.
  void makeContent() {
    // The test's name is part of the folder's name, so different tests do not write into each
    // other's content.
    dir = fs::temp_directory_path() / ("bm_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "src" / "scenes");
    fs::create_directories(dir / "gen");
    registerAudioTypes();
    assets().setRoots((dir / "src").string(), (dir / "gen").string());
  }
  // Writes the scene and then the whole catalogue again, since opening the file for writing
  // empties it. `sceneNames` remembers the earlier scenes: after "Hall" and "Attic" the catalogue
  // reads {"scenes": ["Hall", "Attic"]}.
  void writeScene(const std::string& name, const std::string& json) {
    std::ofstream(dir / "src" / "scenes" / (name + ".json")) << json;
    sceneNames.push_back(name);
    std::string list;
    for (auto& n : sceneNames) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    std::ofstream(dir / "src" / "scenes" / "catalogue.json") << "{\"scenes\": [" << list << "]}";
  }
  fs::path dir;
  std::vector<std::string> sceneNames;
};

// playingClips() tells what sounds now, while played() keeps a record of every start in order.
// Replacing the clip must leave one entry in the first and two in the second; if the old loop went
// on beside the new one, the first would have both.
TEST_F(AudioTest, ReplayingWithAnotherClipSwitchesTheChannelToIt) {
  AudioSource* s = source();
  s->clip = clipOf("house_theme", 1.0f);
  s->loop = true;
  s->play();
  frames(2);
  EXPECT_TRUE(s->isPlaying());
  s->clip = clipOf("garden_theme", 1.0f);
  EXPECT_TRUE(s->isPlaying());  // a new clip waits for the next play()
  s->play();
  frames(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio().playingClips(), std::vector<std::string>{"garden_theme"});
  ASSERT_EQ(audio().played().size(), 2u);
  EXPECT_EQ(audio().played()[0].clip, "house_theme");
  EXPECT_EQ(audio().played()[1].clip, "garden_theme");
  EXPECT_EQ(audio().played()[1].objectPath, "Speaker");
  EXPECT_FALSE(audio().played()[1].oneShot);
}

TEST_F(AudioTest, LoopingClipKeepsPlayingLongAfterItsLengthAndAOneOffStops) {
  AudioSource* loop = source("Music");
  loop->clip = clipOf("theme", 0.5f);
  loop->loop = true;
  loop->play();
  AudioSource* once = source("Door");
  once->clip = clipOf("creak", 0.5f);
  once->play();
  frames(29);  // 0.483 s
  EXPECT_TRUE(once->isPlaying());
  // 31 frames make 0.517 s, just past the clip's half second. Testing on either side of the end
  // avoids depending on how 30 rounded steps add up.
  frames(2);
  EXPECT_FALSE(once->isPlaying());
  // Ten more seconds, or twenty turns of the half-second loop.
  frames(600);
  EXPECT_TRUE(loop->isPlaying());
  loop->stop();
  EXPECT_FALSE(loop->isPlaying());
  // stop() takes effect at once: no frame runs between it and this count.
  EXPECT_EQ(audio().playingCount(), 0);
}

// With the time scale at zero, game time stands still but the sound must still end. 14 frames are
// 0.233 s and 16 are 0.267 s, on either side of its 0.25 s.
TEST_F(AudioTest, SoundsKeepRealTimeWhileTheGameIsPaused) {
  gameTime().setTimeScale(0);
  AudioSource* s = source();
  s->clip = clipOf("pop", 0.25f);
  s->play();
  frames(14);
  EXPECT_TRUE(s->isPlaying());
  frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsInTheSameFrameOverlapAndAreAllRecorded) {
  AudioSource* s = source("Cup");
  s->playOneShot(clipOf("pick_pop", 0.2f));
  s->playOneShot(clipOf("clink", 0.5f), 0.5f);
  // Both are counted before any frame has run, so the second one-shot did not replace the first on
  // the same source.
  EXPECT_EQ(audio().playingCount(), 2);
  ASSERT_EQ(audio().played().size(), 2u);
  EXPECT_EQ(audio().played()[0].clip, "pick_pop");
  EXPECT_EQ(audio().played()[1].clip, "clink");
  EXPECT_TRUE(audio().played()[0].oneShot && audio().played()[1].oneShot);
  EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's main clip
  frames(15);                    // 0.25 s: the first is over, the second goes on
  EXPECT_EQ(audio().playingClips(), std::vector<std::string>{"clink"});
  s->playOneShot(nullptr);  // nothing to play: nothing recorded, no crash
  EXPECT_EQ(audio().played().size(), 2u);
}

TEST_F(AudioTest, SourceAddedAtRunTimePlaysAndDisablingOrDestroyingSilencesIt) {
  frames(3);
  AudioSource* s = source("Ghost");  // enabled with no clip: playOnAwake has nothing to play
  EXPECT_TRUE(audio().played().empty());
  s->clip = clipOf("boo", 2.0f);
  s->loop = true;
  s->play();
  s->playOneShot(clipOf("giggle", 2.0f));
  frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio().playingCount(), 2);
  // Disabling has to silence the main clip and the one-shot alike. The source itself reports the
  // stop immediately, and the channel count is read after a frame.
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  frames(1);
  EXPECT_EQ(audio().playingCount(), 0);
  s->setEnabled(true);  // not the first enable: playOnAwake does not replay
  frames(1);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  world().destroy(s->object());
  frames(2);
  // Asked of audio() and not of `s`, because the source goes away with its object and the pointer
  // must not be used after the destruction.
  EXPECT_EQ(audio().playingCount(), 0);
}

TEST_F(AudioTest, MuteAndVolumeDoNotStopTheClip) {
  AudioSource* s = source();
  s->clip = clipOf("theme", 1.0f);
  s->loop = true;
  s->play();
  s->mute = true;
  s->volume = 0.2f;
  frames(3);
  EXPECT_TRUE(s->isPlaying());
  // Muting wins over the volume of 0.2 without touching it, so exactly zero is expected while the
  // channel keeps running.
  EXPECT_EQ(s->effectiveVolume(), 0.0f);
}

TEST_F(AudioTest, SceneFileSourcesPlayOnAwakeAndPersistentMusicOutlivesTheScene) {
  makeContent();
  // One file goes under "music" and the other under "sounds"; the scene refers to both by bare
  // name, so the lookup has to cover both folders.
  writeWav(dir / "gen" / "music" / "house_theme.wav", 8000, 1.0f);
  writeWav(dir / "gen" / "sounds" / "creak.wav", 8000, 0.25f);
  writeScene("Hall", R"({"objects": [
      {"name": "BgSound", "persistent": true,
       "components": [{"type": "AudioSource", "clip": "house_theme", "loop": true, "volume": 0.6}]},
      {"name": "Door", "components": [{"type": "AudioSource", "clip": "creak", "playOnAwake": false, "mute": true}]}]})");
  writeScene("Attic", R"({"objects": [{"name": "Box"}]})");
  std::string errors;
  ASSERT_TRUE(scenes().loadSceneNow("Hall", errors)) << errors;
  auto* music = world().findPath("BgSound")->getComponent<AudioSource>();
  auto* door = world().findPath("Door")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(music->volume, 0.6f);
  EXPECT_TRUE(door->mute);
  EXPECT_FALSE(door->playOnAwake);
  ASSERT_TRUE(music->clip);
  EXPECT_NEAR(music->clip->length, 1.0f, 1e-3f);
  EXPECT_NEAR(door->clip->length, 0.25f, 1e-3f);
  // Only the music has started: the door has a clip too, but its playOnAwake is false.
  ASSERT_EQ(audio().played().size(), 1u);
  EXPECT_EQ(audio().played()[0].clip, "house_theme");
  // `music` stays usable after this load because its object is persistent. `door` belongs to the
  // scene being replaced and is not touched again.
  ASSERT_TRUE(scenes().loadSceneNow("Attic", errors)) << errors;
  // Two seconds for a one-second clip, so still playing shows that the loop also survived the
  // change of scene.
  frames(120);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(audio().played().size(), 1u);  // not restarted by the new scene
}

TEST_F(AudioTest, AClipsLengthIsTheSoundItsFileHolds) {
  makeContent();
  // `want` is the length of the samples really in the file, not the one its header announces.
  // "cut" announces 1 s but holds 2000 of 8000 samples, which makes 0.25 s. "tagged_cut" combines
  // that with a 20000-byte chunk to skip first.
  const struct {
    const char* name;
    float seconds;
    uint32_t extra;
    float keep;
    float want;
  } cases[] = {
      {"short", 0.01f, 0, -1, 0.01f},         // all of it in the first bytes read
      {"long", 2.0f, 0, -1, 2.0f},
      {"tagged", 0.5f, 20000, -1, 0.5f},      // the sound's header far past the first bytes
      {"tagged_cut", 1.0f, 20000, 0.25f, 0.25f},
      {"cut", 1.0f, 0, 0.25f, 0.25f},
  };
  for (auto& c : cases) {
    writeWav(dir / "gen" / "sounds" / (std::string(c.name) + ".wav"), 8000, c.seconds, c.extra, c.keep);
    std::string error;
    auto clip = std::static_pointer_cast<const AudioClip>(assets().load("audio", c.name, error));
    ASSERT_TRUE(clip) << c.name << ": " << error;
    EXPECT_NEAR(clip->length, c.want, 1e-3f) << c.name;
  }
}

TEST_F(AudioTest, MissingOrDamagedClipFileIsAnErrorNamingTheClip) {
  makeContent();
  std::string error;
  EXPECT_EQ(assets().load("audio", "nope", error), nullptr);
  EXPECT_NE(error.find("\"nope\""), std::string::npos) << error;
  // The message has to name the place searched as well as the clip, so that whoever reads it knows
  // where the file belongs.
  EXPECT_NE(error.find("sounds/nope.wav"), std::string::npos) << error;
  fs::create_directories(dir / "gen" / "sounds");
  std::ofstream(dir / "gen" / "sounds" / "broken.wav") << "RIFF\x10\0\0\0WAVEjunk";
  EXPECT_EQ(assets().load("audio", "broken", error), nullptr);
  EXPECT_NE(error.find("\"broken\""), std::string::npos) << error;
  EXPECT_EQ(assets().load("audio", "../secret", error), nullptr);

  writeScene("Bad", R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "nope"}]}]})");
  std::string errors;
  // A missing clip fails the whole scene load, and the error has to name both the clip and the
  // object that asked for it.
  EXPECT_FALSE(scenes().loadSceneNow("Bad", errors));
  EXPECT_NE(errors.find("nope"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Speaker"), std::string::npos) << errors;
  // playOnAwake is left at its default in this scene, yet the failed load must not have started a
  // sound.
  EXPECT_TRUE(audio().played().empty());
}

}  // namespace
