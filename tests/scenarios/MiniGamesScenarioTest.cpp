// The mini-games played through the script runner as a child plays them: the word game to a
// win and to a loss, the shadow puzzle to its win, each ending on its back and replay buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ScenarioRunner.h"

namespace {

using nlohmann::json;

// Checks `found` before `activeSelf`, so a path that the probe did not find, or never probed into
// an object, counts as not active. A false result therefore covers both a hidden object and a
// missing one.
bool activeAt(const scenario::Run& run, const std::string& path) {
  const json p = run.lastProbe(path);
  return p.is_object() && p["found"].get<bool>() && p["activeSelf"].get<bool>();
}

// The word the runner's fixed seed draws, read from a first short run.
std::string drawnWord() {
  auto run = scenario::play("HangManScene", 3, "", "f2 probe Game HandManCode.gameWord\n");
  // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
  EXPECT_EQ(run.exitCode, 0) << run.log;
  return run.probe("Game")["fields"]["HandManCode.gameWord"].get<std::string>();
}

TEST(MiniGamesScenario, TheWordGamePlayedToAWin) {
  SKIP_WITHOUT_ART();
  const std::string word = drawnWord();
  ASSERT_FALSE(word.empty());
  std::string script;
  std::set<char> pressed;
  float t = 0.5f;
  for (char c : word) {
    // A repeated letter is clicked once: "noon" gives two clicks, n and o.
    if (!pressed.insert(c).second) continue;
    script += std::to_string(t) + " click Canvas/Keyboard/" + c + "\n";
    t += 0.4f;
  }
  // The loop leaves t 0.4 s past the last click, so the counter is read half a second after that
  // click, while the panel and buttons get 2.9 s to appear.
  script += std::to_string(t + 0.1f) + " probe Game HandManCode.alphabetCounter\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Win\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Back\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Replay\n";
  // Seconds become frames at 60 a second, with half a second to spare after the last probes. Five
  // different letters give t = 2.5, probes at 5.0 and about 330 frames.
  auto run = scenario::play("HangManScene", static_cast<long>((t + 3) * 60), "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.probe("Game")["fields"]["HandManCode.alphabetCounter"], 0) << word;
  // The win panel is judged by its x scale, 1 when shown; the loss test expects 0 for the same
  // panel.
  EXPECT_FLOAT_EQ(run.lastProbe("Canvas/Win")["scale"][0].get<float>(), 1.0f);
  EXPECT_TRUE(activeAt(run, "Canvas/Back"));
  EXPECT_TRUE(activeAt(run, "Canvas/Replay"));
}

TEST(MiniGamesScenario, TheWordGamePlayedToAGentleLoss) {
  SKIP_WITHOUT_ART();
  const std::string word = drawnWord();
  std::string script;
  float t = 0.5f;
  int misses = 0;
  // Clicks the first seven letters the word lacks: for "cat" these are b, d, e, f, g, h and i.
  for (char c = 'a'; c <= 'z' && misses < 7; ++c) {
    if (word.find(c) != std::string::npos) continue;
    script += std::to_string(t) + " click Canvas/Keyboard/" + c + "\n";
    t += 0.7f;
    ++misses;
  }
  script += std::to_string(t + 2.5f) + " probe Canvas/Loss\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Win\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Back\n";
  script += std::to_string(t + 2.5f) + " probe Canvas/Keyboard/a\n";
  auto run = scenario::play("HangManScene", static_cast<long>((t + 3) * 60), "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_FLOAT_EQ(run.lastProbe("Canvas/Loss")["scale"][0].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ(run.lastProbe("Canvas/Win")["scale"][0].get<float>(), 0.0f);
  EXPECT_TRUE(activeAt(run, "Canvas/Back"));
  // The key must be gone whether or not "a" was one of the misses.
  EXPECT_FALSE(activeAt(run, "Canvas/Keyboard/a"));
}

TEST(MiniGamesScenario, TheShadowPuzzlePlayedToItsWin) {
  SKIP_WITHOUT_ART();
  // Each piece is carried from where it lies onto its shadow: the positions come from a first
  // run's probes, so the script follows the scene as it is laid out.
  const char* pieces[] = {"Skull", "EyesPatila", "Hat", "ColorEye", "Spider", "skull6", "skull8", "Ghost", "Pumpkin"};
  // Paired with `pieces` by index, so keep both orders together: Ghost goes to Skull7Shadow
  // although it stands after skull8.
  const char* shadows[] = {"Skull1Shadow", "Skull2Shadow", "Skull3Shadow", "Skull4Shadow", "Skull5Shadow",
                           "Skull6Shadow", "Skull8Shadow", "Skull7Shadow", "Skull9Shadow"};
  std::string look;
  for (int i = 0; i < 9; ++i)
    look += std::string("f1 probe Pieces/") + pieces[i] + "\nf1 probe BoardShadows/" + shadows[i] + "\n";
  auto where = scenario::play("MiniGame1", 2, "", look);
  ASSERT_EQ(where.exitCode, 0) << where.log;
  std::string script;
  float t = 0.5f;
  for (int i = 0; i < 9; ++i) {
    const json p = where.probe(std::string("Pieces/") + pieces[i])["position"];
    const json s = where.probe(std::string("BoardShadows/") + shadows[i])["position"];
    // Each drag lasts 0.4 s and the next starts 0.8 s after it began, so a piece has 0.4 s to
    // settle before another is picked up.
    script += std::to_string(t) + " drag world " + std::to_string(p[0].get<float>()) + " " +
              std::to_string(p[1].get<float>()) + " to world " + std::to_string(s[0].get<float>()) + " " +
              std::to_string(s[1].get<float>()) + " over 0.4\n";
    t += 0.8f;
  }
  // After nine drags t is 7.7, 0.4 s past the end of the last one; the buttons are read at 9.2 and
  // the run ends near 9.7.
  script += std::to_string(t) + " probe Puzzle MiniGameScript.buttonCounter\n";
  script += std::to_string(t + 1.5f) + " probe Canvas/Back\n";
  script += std::to_string(t + 1.5f) + " probe Canvas/Replay\n";
  auto run = scenario::play("MiniGame1", static_cast<long>((t + 2) * 60), "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // One count for each of the nine pieces.
  EXPECT_EQ(run.probe("Puzzle")["fields"]["MiniGameScript.buttonCounter"], 9);
  EXPECT_TRUE(activeAt(run, "Canvas/Back"));
  EXPECT_TRUE(activeAt(run, "Canvas/Replay"));
}

}  // namespace
