// A headless session: settings in a folder of its own that goes with it (written without
// syncs to the disk), a given folder kept (and synced), and a fresh engine for whoever comes next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"
#include "game/world/ItemMover.h"

namespace fs = std::filesystem;

TEST(HeadlessSessionTest, ThrowAwayFolderHoldsTheSettingsAndGoesWithTheRun) {
  std::string dir;
  {
    bm::HeadlessSession run(bm::SetupOptions{}, "session test");
    ASSERT_TRUE(run.ok());
    dir = run.dataDir();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(bm::settings().folder(), dir);
    EXPECT_TRUE(bm::settings().throwAway()) << "a folder that goes with the run is not synced to the disk";
    bm::settings().setInt("Sound", 0);
    EXPECT_TRUE(fs::exists(fs::path(dir) / bm::Settings::kFileName));
    EXPECT_FALSE(fs::exists(fs::path(dir) / (std::string(bm::Settings::kFileName) + ".tmp")));
    bm::world().createObject("left over");
    game::ItemMover::stop = true;
  }
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(bm::world().roots().empty()) << "the engine ended with the run";
  EXPECT_FALSE(game::ItemMover::stop) << "and so did the game's statics";

  // A folder that was given is the run's settings folder and stays after it.
  const fs::path given = fs::temp_directory_path() / ("bm-session-given-" + std::to_string(::getpid()));
  fs::create_directories(given);
  {
    bm::SetupOptions o;
    o.dataDir = given.string();
    bm::HeadlessSession run(o, "given");
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.dataDir(), given.string());
    EXPECT_EQ(bm::settings().folder(), given.string());
    EXPECT_FALSE(bm::settings().throwAway()) << "a given folder outlives the run: every write is synced";
  }
  EXPECT_TRUE(fs::is_directory(given));
  fs::remove_all(given);
}
