// Where the settings store lives: the XDG config folder, and a store left by an earlier
// version in SDL's data folder is copied over, never lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "tests/TestFiles.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

// A fresh home with its own XDG folders, put back afterwards.
class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::path(testing::TempDir()) / ("settings_home_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(home);
    fs::create_directories(home);
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(v);
      saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    Engine::reset();
    for (auto& [v, old] : saved) {
      if (old) ::setenv(v.c_str(), old->c_str(), 1);
      else ::unsetenv(v.c_str());
    }
    fs::remove_all(home);
  }
  fs::path home;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SettingsFolderTest, TheStoreIsInTheXdgConfigFolder) {
  EXPECT_EQ(Settings::platformFolder(), (home / ".config/boomanor/").string());
  ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  EXPECT_EQ(Settings::platformFolder(), (home / "cfg/boomanor/").string());
  ::setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);  // the standard says: ignore it
  EXPECT_EQ(Settings::platformFolder(), (home / ".config/boomanor/").string());
  ::unsetenv("XDG_CONFIG_HOME");

  settings().setInt("Sound", 0);
  EXPECT_EQ(settings().filePath(), (home / ".config/boomanor/settings.txt").string());
  EXPECT_TRUE(fs::exists(home / ".config/boomanor/settings.txt"));
  EXPECT_FALSE(fs::exists(home / ".local/share/BooManorStudio")) << "the old folder is not made";
}

TEST_F(SettingsFolderTest, AnEarlierStoreIsCopiedAndKept) {
  // What an earlier version wrote, in its folder.
  Settings::Values v{{"Music", 0}, {"Sound", 1}};
  const fs::path old = home / ".local/share/BooManorStudio/BooManor/settings.txt";
  writeAll(old, Settings::format(v));
  EXPECT_EQ(settings().getInt("Music", 7), 0);
  EXPECT_EQ(settings().getInt("Sound", 7), 1);
  EXPECT_EQ(readAll(home / ".config/boomanor/settings.txt"), Settings::format(v));
  EXPECT_EQ(readAll(old), Settings::format(v)) << "the original stays";

  // From then on the new store is the one: changes go there, the old one is not read again.
  settings().setInt("Music", 1);
  Engine::reset();
  writeAll(old, Settings::format({{"Music", 5}}));
  EXPECT_EQ(settings().getInt("Music", 7), 1);
}

TEST_F(SettingsFolderTest, MigrateLeavesAnExistingStoreAlone) {
  const fs::path from = home / "old", to = home / "new";
  writeAll(from / "settings.txt", "old");
  writeAll(to / "settings.txt", "new");
  EXPECT_TRUE(Settings::migrate(from.string(), to.string()));
  EXPECT_EQ(readAll(to / "settings.txt"), "new");
  // Nothing to copy is not a failure either.
  EXPECT_TRUE(Settings::migrate((home / "none").string(), (home / "other").string()));
  EXPECT_FALSE(fs::exists(home / "other/settings.txt"));
}

}  // namespace
