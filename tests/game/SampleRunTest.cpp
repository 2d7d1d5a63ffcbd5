// The sample scene played by the headless runner, in process, with its smoke script
// (tests/scenarios/sample.script): the probes answer as the scene is built, the ghost
// floats, and both the scripted click and a real tap on the button play its click sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Setup.h"
#include "HeadlessRunFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kScript = std::string(BM_TEST_DATA_DIR) + "/../scenarios/sample.script";

class SampleRunTest : public HeadlessRunFixture<> {
 protected:
  SampleRunTest() : HeadlessRunFixture("sample-run") {}
};

TEST_F(SampleRunTest, SmokeScriptProbesAndClicks) {
  bm::HeadlessOptions o;
  o.scene = "SampleScene";
  o.frames = 120;
  o.scriptPath = kScript;
  std::ostringstream out;
  ASSERT_EQ(bm::runHeadless(o, out), 0) << out.str();

  // Probe lines by object, in the order they were printed.
  std::map<std::string, std::vector<Json>> probes;
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) {
    const Json j = Json::parse(l, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not a JSON line: " << l;
    probes[j.value("probe", "")].push_back(j);
  }
  const auto& ghost = probes["Room/GhostSpot/Ghost"];
  const auto& button = probes["Canvas/BooButton"];
  ASSERT_EQ(ghost.size(), 2u) << out.str();
  ASSERT_EQ(button.size(), 2u) << out.str();

  for (auto& g : ghost) {
    EXPECT_TRUE(g["found"].get<bool>());
    EXPECT_TRUE(g["active"].get<bool>());
    EXPECT_EQ(g["parent"], "Room/GhostSpot");
    ASSERT_EQ(g["sprites"].size(), 1u);
    EXPECT_EQ(g["sprites"][0]["layer"], "Character_Layer");
  }
  EXPECT_EQ(ghost[0]["frame"], 30);
  EXPECT_EQ(ghost[0]["fields"]["SpriteRenderer.sortingLayerName"], "Character_Layer");
  EXPECT_EQ(ghost[0]["fields"]["Animator.speed"], 1.0);
  // Half a second apart on the way up of its float: it moved up and only up.
  const float y0 = ghost[0]["localPosition"][1].get<float>(), y1 = ghost[1]["localPosition"][1].get<float>();
  EXPECT_GT(y1 - y0, 0.03f);
  EXPECT_EQ(ghost[0]["localPosition"][0], ghost[1]["localPosition"][0]);

  EXPECT_TRUE(button[0]["found"].get<bool>());
  EXPECT_EQ(button[0]["fields"]["AudioSource.clip"], "button_click");
  EXPECT_EQ(button[0]["fields"]["AudioSource.playOnAwake"], false);
  EXPECT_EQ(button[1]["fields"]["Button.interactable"], true);

  // One click by path at 1.0 s, one tap on the button's pixels at 1.5 s: two clicks, and
  // nothing else made a sound.
  const auto& played = bm::audio().played();
  ASSERT_EQ(played.size(), 2u);
  for (auto& p : played) {
    EXPECT_EQ(p.clip, "button_click");
    EXPECT_EQ(p.objectPath, "Canvas/BooButton");
  }
}

}  // namespace
