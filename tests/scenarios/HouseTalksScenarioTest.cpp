// The house talking back in the real rooms: the characters' own lines and the cheers, heard
// through the headless `sounds` line while the activities' own scripts play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScenarioRunner.h"

namespace {

std::string scriptText(const std::string& file) {
  std::ifstream in(std::filesystem::path(BM_SCENARIO_DIR) / file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int countStartingWith(const std::vector<std::string>& clips, const std::string& prefix) {
  int n = 0;
  for (auto& c : clips) n += c.rfind(prefix, 0) == 0;
  return n;
}

// Every clip played in the whole run, gathered from all its `sounds` lines.
std::vector<std::string> allSounds(const scenario::Run& run) {
  std::vector<std::string> out;
  for (auto& l : run.lines)
    if (l.contains("sounds"))
      for (auto& s : l["sounds"]) out.push_back(s["clip"].get<std::string>());
  return out;
}

// A script of the scenarios folder, with a `sounds` line after everything else.
std::string withSounds(const std::string& file) { return scriptText(file) + "\n9999 sounds\n"; }

TEST(HouseTalksScenario, EachFinishedActivityIsCheeredExactlyOnce) {
  SKIP_WITHOUT_ART();
  struct Case {
    const char* scene;
    const char* script;
    long frames;
    int cheers;  // finishes in the script
  };
  const Case cases[] = {
      {"HallScene", "hall_fire.script", 400, 1},          // the fire laid and lit
      {"DinningScene", "kitchen_oven.script", 760, 1},    // the chicken baked
      {"DinningScene", "kitchen_bubbles.script", 250, 2}, // two new colours
      {"OutDoorScene", "yard_garden.script", 2900, 1},    // a flower grown
      {"DinningScene", "kitchen_juice.script", 900, 1},   // a glass filled
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    auto run = scenario::play(k.scene, k.frames, "", withSounds(k.script));
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto clips = allSounds(run);
    EXPECT_EQ(countStartingWith(clips, "praise_"), k.cheers);
  }
}

TEST(HouseTalksScenario, CharactersSayTheirOwnLinesOnTheBedWithACupAndInANewDress) {
  SKIP_WITHOUT_ART();
  // The characters' tour of the bedroom, at a child's pace: the ghost to bed, the vampire kid
  // onto the floor, a cup into its hand, a new dress.
  const std::string script = R"(
1.0   click Canvas/CharacterButton
2.0   drag 700 700 to 1275 700 over 0.4
3.2   drag world -12.0 -7.45 to world -13.1 0.5 over 0.6
6.0   sounds
6.5   drag world -9.6 -7.45 to world -6 -2.3 over 0.6
9.0   drag world -4.4 1.8 to world -6.8 -2.05 over 0.6
11.5  sounds
12.0  drag world -8.8 0.8 to world -6 -1.6 over 0.6
15.0  sounds
)";
  auto run = scenario::play("BedRoomScene", 920, "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_TRUE(scenario::has(scenario::sounds(run, 0), "ghost_yawn"));
  EXPECT_TRUE(scenario::has(scenario::sounds(run, 1), "vampire_thanks"));
  EXPECT_TRUE(scenario::has(scenario::sounds(run, 2), "vampire_pretty"));
  EXPECT_EQ(countStartingWith(allSounds(run), "praise_"), 0);
}

}  // namespace

namespace {

TEST(HouseTalksScenario, InEveryRoomAnIdleChildIsShownSomethingToTryAndTheFirstTouchSendsItAway) {
  SKIP_WITHOUT_ART();
  for (const char* room : {"OutDoorScene", "BedRoomScene", "WashRoomScene", "DinningScene", "HallScene"}) {
    SCOPED_TRACE(room);
    auto run = scenario::play(room, 700, "", R"(
7.0   probe RoomKit/Hint
9.0   probe RoomKit/Hint
9.5   down 640 400
9.6   up 640 400
)");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto before = run.probe("RoomKit/Hint", 0), after = run.probe("RoomKit/Hint", 1);
    ASSERT_TRUE(scenario::found(before));
    EXPECT_EQ(before["position"], (nlohmann::json{0.0, 0.0, 0.0})) << "no hint before 8 s";
    EXPECT_NE(after["position"], before["position"]) << "the hand went to something to try";
  }
}

}  // namespace
