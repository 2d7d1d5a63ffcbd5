// The game is quiet by default: its diagnostic lines ("Ground here" and the like) are debug
// lines, which the program prints only with --verbose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Headless.h"
#include "app/Program.h"
#include "app/Setup.h"
#include "engine/core/Log.h"

namespace {

// Plays a scripted bedroom drop and runs the program's entry point in-process, checking the levels
// of the logged lines and the level each run leaves set; the log is shared by the whole process,
// so the fixture saves its level first and restores it afterwards.
class QuietLogTest : public ::testing::Test {
 protected:
  void SetUp() override { oldLevel_ = bm::Log::level(); }
  void TearDown() override {
    bm::Log::setSink(nullptr);
    bm::Log::setLevel(oldLevel_);
  }
  bm::LogLevel oldLevel_ = bm::LogLevel::Info;
};

// Each room toured through what writes the game's diagnostic lines: a fall ("Ground here"),
// a cupboard door opened and shut ("Open", "Close"), clothes changed ("Changing Clothes",
// "Object is dragged inside an area"), the word game's letters ("Check Blanks2"). Without
// --verbose none of it is printed: every line the game writes is a debug line.
struct Tour {
  const char* scene;
  long frames;
  const char* script;      // in tests/scenarios/
  const char* expectLine;  // a diagnostic line the tour is known to write
};

TEST_F(QuietLogTest, ARoomsTourPrintsNoLineOfTheGameWithoutVerbose) {
  if (!std::filesystem::exists(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json"))
    GTEST_SKIP() << "built art is missing (a build without assets)";
  const Tour tours[] = {
      {"BedRoomScene", 120, "floor_fall.script", "Ground here4"},
      {"BedRoomScene", 650, "characters.script", "Object is dragged inside an area"},
      {"DinningScene", 760, "kitchen_oven.script", "Open"},
      {"HangManScene", 180, "", "Check Blanks2"},
  };
  for (const Tour& t : tours) {
    SCOPED_TRACE(std::string(t.scene) + " " + t.script);
    std::vector<std::pair<bm::LogLevel, std::string>> lines;
    bm::Log::setSink([&](bm::LogLevel l, std::string_view text) { lines.emplace_back(l, std::string(text)); });
    // The level a run without --verbose has; the sink hears every line, printed or not.
    bm::Log::setLevel(bm::LogLevel::Info);
    const std::string dir = ::testing::TempDir() + "/quiet-log";
    std::filesystem::create_directories(dir);
    const std::string script = *t.script ? std::string(BM_SCENARIO_DIR) + "/" + t.script : dir + "/letters.script";
    if (!*t.script) {
      // Every letter pressed: whichever word was drawn, the game checks its blanks.
      std::ofstream f(script);
      float at = 0.5f;
      for (char c = 'a'; c <= 'e'; ++c, at += 0.4f) f << at << " click Canvas/Keyboard/" << c << "\n";
    }
    {
      bm::HeadlessSession run(bm::SetupOptions{}, "quiet-log");
      ASSERT_TRUE(run.ok());
      bm::HeadlessOptions o;
      o.scene = t.scene;
      o.frames = t.frames;
      o.scriptPath = script;
      std::ostringstream out;
      EXPECT_EQ(bm::runHeadless(o, out), 0);
    }
    bm::Log::setSink(nullptr);
    bool sawLine = false;
    for (auto& [level, text] : lines) {
      if (text == t.expectLine) sawLine = true;
      EXPECT_EQ(level, bm::LogLevel::Debug) << "printed without --verbose: " << text;
    }
    EXPECT_TRUE(sawLine) << "the tour no longer writes \"" << t.expectLine << "\"";
  }
}

TEST_F(QuietLogTest, VerboseLowersTheProgramsLogLevelToDebug) {
  // A known start above Debug, so the final check cannot pass on an inherited level.
  bm::Log::setLevel(bm::LogLevel::Info);
  char prog[] = "boomanor", verbose[] = "--verbose", help[] = "--help";
  char* quiet[] = {prog, help};
  ASSERT_EQ(bm::runProgram(2, quiet), 0);
  EXPECT_EQ(bm::Log::level(), bm::LogLevel::Info);
  char* loud[] = {prog, verbose, help};
  ASSERT_EQ(bm::runProgram(3, loud), 0);
  EXPECT_EQ(bm::Log::level(), bm::LogLevel::Debug);
}

}  // namespace
