// The bedroom's characters played headless through the script runner: out of the panel onto
// the bed and the floor, a cup into a hand, a new dress, and back into the panel, where what
// the character held goes home.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "ScenarioRunner.h"

namespace {

using nlohmann::json;
using scenario::found;
using scenario::expectIdle;

TEST(CharactersScenario, OutOfThePanelToBedAndFloorDressedAndBackWithTheCupGoingHome) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 650, "characters.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;

  // The ghost sleeps on the bed.
  const json ghost = run.probe("Furniture/Bed/Sleep/P1/Ghost");
  ASSERT_TRUE(found(ghost)) << run.log;
  EXPECT_TRUE(ghost["fields"]["CharacterManager.ChildOfPAO"].get<bool>());
  EXPECT_FALSE(ghost["fields"]["CharacterManager.isInCharacterBar"].get<bool>());
  // Its head lies on the pillow, in front of it: the whole ghost is drawn over the pillow.
  const json pillow = run.probe("Furniture/Bed/Area/P1/Pillow");
  ASSERT_TRUE(found(pillow));
  int ghostLow = INT32_MAX, pillowHigh = INT32_MIN;
  for (auto& sp : ghost["sprites"])
    if (sp["layer"] == "Default") ghostLow = std::min(ghostLow, sp["order"].get<int>());
  for (auto& sp : pillow["sprites"]) pillowHigh = std::max(pillowHigh, sp["order"].get<int>());
  EXPECT_GT(ghostLow, pillowHigh) << ghost.dump() << "\n" << pillow.dump();
  expectIdle(run.flags(0));

  // The vampire kid stands on the floor, then holds the cup in its left hand.
  const json standing = run.probe("Floor/Vampire");
  ASSERT_TRUE(found(standing)) << run.log;
  EXPECT_EQ(standing["parent"], "Floor");
  EXPECT_TRUE(standing["fields"]["CharacterManager.isAllowToChangeAnimation"].get<bool>());
  const json cup = run.probe("Floor/Vampire/Figure/PlacingObjectForLeftHand/P/Cup");
  ASSERT_TRUE(found(cup)) << run.log;
  EXPECT_TRUE(cup["fields"]["Interactable.ChildOfPAO"].get<bool>());
  const json holding = run.probe("Floor/Vampire", 1);
  EXPECT_FALSE(holding["fields"]["CharacterManager.isAllowToChangeAnimation"].get<bool>());
  EXPECT_EQ(holding["fields"]["CharacterManager.currentDressNumber"], 2);

  // Dress 0 from the wardrobe: it wears it now, and the dress it wore lies on the floor.
  EXPECT_EQ(run.probe("Floor/Vampire", 2)["fields"]["CharacterManager.currentDressNumber"], 0);
  const json old = run.probe("Dress0");
  ASSERT_TRUE(found(old)) << run.log;
  EXPECT_EQ(old["fields"]["ClothAttacherObjects.currentIndexHolding"], 2);
  EXPECT_TRUE(old["parent"].is_null());
  EXPECT_NEAR(old["position"][1].get<float>(), -2.3f, 0.01f) << "it fell onto the floor strip below";
  expectIdle(run.flags(1));

  // Back into the panel with the cup in hand: the vampire on a standing point, the cup home.
  json back;
  for (int i = 1; i <= 5; ++i)
    if (const json p = run.probe("Main Camera/CharacterPanel/P" + std::to_string(i) + "/Vampire"); found(p)) back = p;
  ASSERT_TRUE(found(back)) << "not on any standing point: " << run.log;
  EXPECT_TRUE(back["fields"]["CharacterManager.isInCharacterBar"].get<bool>());
  for (auto& s : back["sprites"]) EXPECT_EQ(s["layer"], "Character_Layer");
  const json home = run.probe("Furniture/Shelf1/Area/P1/Cup");
  ASSERT_TRUE(found(home)) << run.log;
  EXPECT_TRUE(home["fields"]["Interactable.ChildOfPAO"].get<bool>());
  EXPECT_NEAR(home["position"][0].get<float>(), -4.4f, 0.01f);
  EXPECT_NEAR(home["position"][1].get<float>(), 1.5f, 0.01f);
  expectIdle(run.flags(2));
}

TEST(CharactersScenario, ATapOnTheBalloonMomoHoldsHandsItToTheFinger) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 250, "balloon.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json held = run.probe("Balloon");
  ASSERT_TRUE(found(held)) << "the balloon should have left Momo's hand for the finger: " << run.log;
  EXPECT_NEAR(held["position"][0].get<float>(), 2.8f, 0.02f) << "right under the finger";
  EXPECT_NEAR(held["position"][1].get<float>(), -6.3f, 0.02f);
  for (auto& s : held["sprites"]) EXPECT_EQ(s["layer"], "Drag_Layer");
  const json boxed = run.probe("Furniture/ToyBox/Area/P1/Balloon");
  ASSERT_TRUE(found(boxed)) << run.log;
  EXPECT_TRUE(boxed["fields"]["Interactable.ChildOfPAO"].get<bool>());
  const json momo = run.probe("Main Camera/CharacterPanel/P4/Mummy");
  EXPECT_TRUE(momo["fields"]["CharacterManager.isAllowToChangeAnimation"].get<bool>()) << "empty hands: out of the holding pose";
  expectIdle(run.flags(0));
}

TEST(CharactersScenario, TheTeaTrayHandsItsTeapotAndCupToTwoHandsAndGathersThemBack) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("DinningScene", 840, "tea_tray.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  auto handed = [](const json& p) { return p["fields"]["HandlingTwoItems.isHanded"].get<bool>(); };

  // In the ghost's hand the tray lets its halves go: the cup and the teapot each sit in one of
  // the vampire kid's hands, and the tray stays with the ghost.
  const json loose = run.probe("Floor/Ghost/Figure/PlacingObjectForRightHand/P/TeaTray/Cup");
  ASSERT_TRUE(found(loose)) << run.log;
  EXPECT_TRUE(handed(loose));
  const json cup = run.probe("Floor/Vampire/Figure/PlacingObjectForLeftHand/P/Cup");
  const json pot = run.probe("Floor/Vampire/Figure/PlacingObjectForRightHand/P/Teapot");
  ASSERT_TRUE(found(cup) && found(pot)) << run.log;
  EXPECT_TRUE(handed(cup) && handed(pot));
  EXPECT_TRUE(found(run.probe("Floor/Ghost/Figure/PlacingObjectForRightHand/P/TeaTray"))) << run.log;
  expectIdle(run.flags(0));

  // Picked up and set down on its table again, the tray holds both where they started, and
  // the vampire's hands are empty.
  const json tray = run.probe("TeaTime/Top/P1/TeaTray");
  ASSERT_TRUE(found(tray)) << run.log;
  struct Half {
    const char* path;
    float x;
  };
  for (Half h : {Half{"TeaTime/Top/P1/TeaTray/Cup", 0.6f}, Half{"TeaTime/Top/P1/TeaTray/Teapot", -0.45f}}) {
    const json p = run.probe(h.path);
    ASSERT_TRUE(found(p)) << h.path << ": " << run.log;
    EXPECT_FALSE(handed(p)) << h.path;
    EXPECT_NEAR(p["localPosition"][0].get<float>(), h.x, 0.01f) << h.path;
    EXPECT_NEAR(p["localPosition"][1].get<float>(), 0.4f, 0.01f) << h.path;
    EXPECT_GT(p["sprites"][0]["order"].get<int>(), tray["sprites"][0]["order"].get<int>()) << h.path << " is drawn under the tray";
  }
  EXPECT_TRUE(run.probe("Floor/Vampire")["fields"]["CharacterManager.isAllowToChangeAnimation"].get<bool>());
  expectIdle(run.flags(1));
}

TEST(CharactersScenario, ACharacterGivenTheGuitarPlaysItUntilItGoesBackOnItsCradle) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("HallScene", 600, "hall_guitar.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(found(run.probe("Floor/Mummy/Figure/PlacingObjectForRightHand/P/Guitar")))
      << "the guitar should be in the mummy kid's hand: " << run.log;
  // Holding the guitar she strums: her right hand sweeps up and down the strings, much further
  // than the gentle bob of a hand that only holds something.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const json hand = run.probe("Floor/Mummy/Figure/PlacingObjectForRightHand", i);
    ASSERT_TRUE(found(hand));
    const float y = hand["localPosition"][1].get<float>();
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_GT(high - low, 0.15f) << "the hand holding the guitar does not strum";
  ASSERT_TRUE(found(run.probe("Furniture/Stand/GuitarRest/P1/Guitar"))) << "the guitar went back on its cradle";
  // Back at rest: her hands stay where an idle character keeps them.
  const json a = run.probe("Floor/Mummy/Figure/PlacingObjectForRightHand", 8);
  const json b = run.probe("Floor/Mummy/Figure/PlacingObjectForRightHand", 9);
  EXPECT_NEAR(a["localPosition"][1].get<float>(), b["localPosition"][1].get<float>(), 0.06f);
  expectIdle(run.flags(0));
}

}  // namespace
