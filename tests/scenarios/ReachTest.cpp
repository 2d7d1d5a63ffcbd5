// A finger reaches everything a child sees: the reach check of --check finds no target out of
// reach in the shipped rooms and mini-games, and names the toy and the button when a copy of
// a room puts a toy under a button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScenarioRunner.h"
#include "app/ReachCheck.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

bm::SetupOptions headlessOn(const std::string& contentDir) {
  bm::SetupOptions o;
  o.headless = true;
  o.seed = 3;
  o.contentDir = contentDir;
  return o;
}

TEST(Reach, EveryThingInEveryRoomAndMiniGameIsReachedByAFingerWhereItIsDrawn) {
  SKIP_WITHOUT_ART();
  bm::Engine::reset();
  std::ostringstream out;
  const int failures = bm::checkReachOfScenes(headlessOn(bm::defaultContentDir()), out);
  EXPECT_EQ(failures, 0) << out.str();
  // Every room was looked at, and found things to reach.
  for (const char* room : {"OutDoorScene", "BedRoomScene", "WashRoomScene", "HallScene", "DinningScene",
                           "HangManScene", "MiniGame1"})
    EXPECT_NE(out.str().find(std::string(room) + " (1280x720): reach: "), std::string::npos) << room;
}

TEST(Reach, AToyUnderARoomButtonIsReportedWithTheToyTheButtonAndThePoint) {
  SKIP_WITHOUT_ART();
  const fs::path dir = fs::temp_directory_path() / ("bm-reach-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path src = bm::defaultContentDir();
  for (const char* sub : {"scenes", "templates", "anim"}) fs::copy(src / sub, dir / sub, fs::copy_options::recursive);
  fs::copy_file(src / "sorting_layers.json", dir / "sorting_layers.json");
  std::ofstream(dir / "scenes/catalogue.json") << R"({"scenes": ["OutDoorScene"]})";
  // The yard's ball, moved to the room's far left end: at the camera's leftmost position it
  // lies under the button to the bedroom, and no other position shows it.
  std::string yard = readAll(dir / "scenes/OutDoorScene.json");
  // (Plain string search: GCC 12's <regex> trips a false warning in the sanitizer build.)
  const std::string head = R"({"name": "Ball", "position": [)";
  const size_t at = yard.find(head);
  ASSERT_NE(at, std::string::npos) << "the yard's ball is written another way: update the test";
  const size_t end = yard.find(']', at + head.size());
  ASSERT_NE(end, std::string::npos);
  yard.replace(at, end + 1 - at, R"({"name": "Ball", "position": [-17.0, -4.3])");
  std::ofstream(dir / "scenes/OutDoorScene.json") << yard;

  bm::Engine::reset();
  std::ostringstream out;
  const int failures = bm::checkReachOfScenes(headlessOn(dir.string()), out);
  fs::remove_all(dir);
  EXPECT_GE(failures, 1);
  const std::string report = out.str();
  const size_t line = report.find("OutDoorScene (1280x720): Floor/Ball at (");
  ASSERT_NE(line, std::string::npos) << report;
  const std::string l = report.substr(line, report.find('\n', line) - line);
  EXPECT_NE(l.find("covered by ToBedroom/Safe/Button"), std::string::npos) << l;
  EXPECT_NE(l.find("camera x"), std::string::npos) << l;
}

}  // namespace
