// A short monkey run on the bedroom in the normal test run: random taps, drags, long
// presses, extra fingers, back presses and reloads with every invariant checked each frame.
// The long runs over every scene are scripts/sanitize.sh monkey.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/Monkey.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameStatics.h"

namespace {

namespace fs = std::filesystem;

class MonkeySmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bm::Engine::reset();
    game::resetGameStatics();
    dir = fs::temp_directory_path() / ("bm-monkey-smoke-" + std::to_string(getpid()));
    fs::create_directories(dir);
    bm::SetupOptions setup;
    setup.dataDir = (dir / "data").string();
    setup.headless = true;
    setup.seed = 20261222;
    bm::setupEngine(setup);
    oldLevel = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Warning);
  }
  void TearDown() override {
    bm::Log::setLevel(oldLevel);
    bm::Engine::reset();
    game::resetGameStatics();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  bm::LogLevel oldLevel = bm::LogLevel::Info;
};

TEST_F(MonkeySmokeTest, TwoThousandRandomEventsOnTheBedroomBreakNoInvariant) {
  bm::MonkeyOptions o;
  o.events = 2000;
  o.seed = 20261222;  // fixed, so a failure here replays the same way
  o.scenes = {"BedRoomScene"};
  o.failureDir = dir.string();
  o.limits.maxFrameSeconds = 2.0;  // sanitizer builds are slow; the long runs watch frame time
  o.limits.maxLoadSeconds = 5.0;
  std::ostringstream log;
  const bm::MonkeyReport r = runMonkey(o, log);
  EXPECT_FALSE(r.failed) << r.failure << "replay: " << r.replayPath << "\n" << log.str();
  EXPECT_EQ(r.events, 2000);
  EXPECT_GT(r.frames, r.events) << "gestures span frames";
  EXPECT_GE(r.sceneLoads, 1);
}

}  // namespace
