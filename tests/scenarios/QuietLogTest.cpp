// The game is quiet by default: its diagnostic lines ("Ground here" and the like) are debug
// lines, which the program prints only with --verbose.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(QuietLogTest, ADropInTheBedroomSaysWhatItDidOnlyAtDebugLevel) {
  if (!std::filesystem::exists(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json"))
    GTEST_SKIP() << "built art is missing (a build without assets)";
  std::vector<std::pair<bm::LogLevel, std::string>> lines;
  // The text arrives as a view, so each line is copied to be read after the run.
  bm::Log::setSink([&](bm::LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
  bm::Log::setLevel(bm::LogLevel::Off);  // the sink still hears everything
  {
    // The inner block destroys the session before the checks, so lines logged while it shuts down
    // are judged too.
    bm::HeadlessSession run(bm::SetupOptions{}, "quiet-log");
    ASSERT_TRUE(run.ok());
    bm::HeadlessOptions o;
    o.scene = "BedRoomScene";
    o.frames = 120;
    o.scriptPath = std::string(BM_SCENARIO_DIR) + "/floor_fall.script";
    std::ostringstream out;
    ASSERT_EQ(bm::runHeadless(o, out), 0);
  }
  bool sawFall = false;
  for (auto& [level, text] : lines) {
    if (text == "Ground here4") sawFall = true;
    EXPECT_EQ(level, bm::LogLevel::Debug) << "a line louder than debug: " << text;
  }
  // With no lines captured the loop above would pass without checking anything; this makes that
  // case fail.
  EXPECT_TRUE(sawFall) << "the fall's diagnostic line is still written";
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
