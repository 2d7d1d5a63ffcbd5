// A short monkey run on the bedroom in the normal test run: random taps, drags, long
// presses, extra fingers, back presses and reloads with every invariant checked each frame.
// The long runs over every scene are scripts/sanitize.sh monkey.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/Monkey.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "game/activities/JucierMachine.h"
#include "game/flow/StoredSettings.h"
#include "game/minigames/MiniGameScript.h"

namespace {

namespace fs = std::filesystem;

class MonkeySmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bm::SetupOptions setup;
    setup.seed = 20261222;
    run.emplace(setup, "monkey-smoke");
    ASSERT_TRUE(run->ok());
    oldLevel = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Warning);
  }
  void TearDown() override {
    bm::Log::setLevel(oldLevel);
    run.reset();
  }
  std::optional<bm::HeadlessSession> run;
  bm::LogLevel oldLevel = bm::LogLevel::Info;
};

TEST_F(MonkeySmokeTest, TwoThousandRandomEventsOnTheBedroomBreakNoInvariant) {
  bm::MonkeyOptions o;
  o.events = 2000;
  o.seed = 20261222;  // fixed, so a failure here replays the same way
  o.scenes = {"BedRoomScene"};
  o.failureDir = run->dataDir();  // goes with the run
  o.limits.maxFrameSeconds = 2.0;  // sanitizer builds are slow; the long runs watch frame time
  o.limits.maxLoadSeconds = 5.0;
  std::ostringstream log;
  const bm::MonkeyReport r = runMonkey(o, log);
  EXPECT_FALSE(r.failed) << r.failure << "replay: " << r.replayPath << "\n" << log.str();
  EXPECT_EQ(r.events, 2000);
  EXPECT_GT(r.frames, r.events) << "gestures span frames";
  EXPECT_GE(r.sceneLoads, 1);
}

// Random play does a room's activities in their steps: the juicer's lid opened, a fruit
// carried into its slot and the machine tapped; the oven's door opened and food carried in.
// A few short runs (each seed plays on where the last one could not reach).
TEST_F(MonkeySmokeTest, ActivityChainsInTheDiningRoomJuiceAndFillTheOven) {
  bool juiced = false, ovenFilled = false;
  long events = 0;
  for (uint64_t seed = 20270105; seed < 20270113 && !(juiced && ovenFilled); ++seed) {
    TearDown();
    SetUp();
    bm::MonkeyOptions o;
    o.events = 200;
    o.seed = seed;
    o.scenes = {"DinningScene"};
    o.failureDir = run->dataDir();
    o.limits.maxFrameSeconds = 2.0;
    o.limits.maxLoadSeconds = 5.0;
    o.chainShare = 0.9;
    o.characterShare = 0;
    o.frameDone = [&] {
      for (auto* j : bm::world().findObjectsOfType<game::JucierMachine>()) juiced = juiced || j->isJuicing();
      if (auto* inside = bm::world().findPath("Kitchen/Oven/Inside/P1")) ovenFilled = ovenFilled || inside->childCount() > 0;
    };
    std::ostringstream log;
    const bm::MonkeyReport r = runMonkey(o, log);
    ASSERT_FALSE(r.failed) << r.failure << "replay: " << r.replayPath;
    events += r.events;
  }
  EXPECT_TRUE(juiced) << "no juice in " << events << " events";
  EXPECT_TRUE(ovenFilled) << "nothing put in the oven in " << events << " events";
}

// A child settled in the shadow-puzzle room carries every piece onto its shadow: the ninth
// match wins and the replay and back buttons come up. Without long stays the room is left
// long before.
TEST_F(MonkeySmokeTest, ALongStayInThePuzzleRoomFinishesThePuzzle) {
  struct Case {
    double stayShare;
    bool finishes;
  };
  for (const Case c : {Case{0.0, false}, Case{1.0, true}}) {
    SCOPED_TRACE(c.stayShare);
    TearDown();
    SetUp();
    int matched = 0;
    bool buttonsUp = false;
    bm::MonkeyOptions o;
    o.events = 150;
    o.seed = 20270110;
    o.scenes = {"MiniGame1", "HallScene"};
    o.failureDir = run->dataDir();
    o.limits.maxFrameSeconds = 2.0;
    o.limits.maxLoadSeconds = 5.0;
    o.characterShare = 0;
    o.stayShare = c.stayShare;
    o.frameDone = [&] {
      if (auto* p = bm::world().findObjectOfType<game::MiniGameScript>()) {
        matched = std::max(matched, p->buttonCounter);
        if (auto* b = p->RePlayBtn.get()) buttonsUp = buttonsUp || b->activeInHierarchy();
      }
    };
    std::ostringstream log;
    const bm::MonkeyReport r = runMonkey(o, log);
    ASSERT_FALSE(r.failed) << r.failure << "replay: " << r.replayPath;
    EXPECT_EQ(matched == 9, c.finishes) << matched << " pieces matched";
    EXPECT_EQ(buttonsUp, c.finishes);
  }
}

// A grown-up's share of the events passes the gate by reading its question and opens the
// corner (which marks the privacy notice read); a child's monkey never gets past it.
TEST_F(MonkeySmokeTest, OnlyTheGrownUpsShareOpensTheGrownUpsCorner) {
  struct Case {
    double grownUpShare;
    bool opens;
  };
  for (const Case c : {Case{0.0, false}, Case{0.3, true}}) {
    SCOPED_TRACE(c.grownUpShare);
    TearDown();
    SetUp();
    bm::MonkeyOptions o;
    o.events = 300;
    o.seed = 20270106;
    o.scenes = {"MainMenu"};
    o.failureDir = run->dataDir();
    o.limits.maxFrameSeconds = 2.0;
    o.limits.maxLoadSeconds = 5.0;
    o.grownUpShare = c.grownUpShare;
    std::ostringstream log;
    const bm::MonkeyReport r = runMonkey(o, log);
    EXPECT_FALSE(r.failed) << r.failure << "replay: " << r.replayPath;
    EXPECT_EQ(game::readStoredSwitch("Privacy") == 1, c.opens);
  }
}

}  // namespace
