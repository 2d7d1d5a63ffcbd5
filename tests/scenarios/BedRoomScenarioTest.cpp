// The bedroom played headless through the script runner, as a child would play it: items
// carried to shelves, the floor, the bin and back home, and the room panned.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScenarioRunner.h"

namespace {

using nlohmann::json;
using scenario::found;
using scenario::expectIdle;

// The two asserts come first because a missing line or an object that was not found has no
// position to read. They leave this helper and not the test that called it, so the test's later
// checks still run.
void expectAt(const json& probe, float x, float y, float tol = 0.01f) {
  ASSERT_TRUE(probe.is_object()) << "no probe line";
  ASSERT_TRUE(probe["found"].get<bool>()) << probe["probe"];
  EXPECT_NEAR(probe["position"][0].get<float>(), x, tol) << probe.dump();
  EXPECT_NEAR(probe["position"][1].get<float>(), y, tol) << probe.dump();
}

// An item can have several sprites, and the lowest order is the one that must clear what stands
// behind it. With no sprites the result stays INT32_MAX, which matches no order expected here.
int lowestOrder(const json& probe) {
  int lo = INT32_MAX;
  for (auto& s : probe["sprites"]) lo = std::min(lo, s["order"].get<int>());
  return lo;
}

TEST(BedRoomScenario, ItemDroppedOverAShelfSnapsToTheNearestFreePoint) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 120, "shelf_snap.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // Held: off its place, a root on the drag layer.
  const json held = run.probe("Floor/Pumpkin");
  // While it is held the item is no child of the floor, so its old path leads nowhere.
  EXPECT_FALSE(found(held)) << "the held pumpkin should have left the floor";
  // Part way through the 0.25 s slide it is already the point's child, not yet on it.
  const json sliding = run.probe("Furniture/Shelf1/Area/P3/Pumpkin");
  ASSERT_TRUE(found(sliding)) << run.log;
  // Adds the distances in x and y from the point at (-2, 1.5). An item at (-1.9, 1.6) would give
  // 0.2; more than 0.01 means it is still off the spot by the measure expectAt uses.
  EXPECT_GT(std::abs(sliding["position"][0].get<float>() - -2.0f) + std::abs(sliding["position"][1].get<float>() - 1.5f), 0.01f);
  EXPECT_TRUE(run.flags(0)["dragLock"].get<bool>()) << "the lock stays until the item is in place";
  // Landed.
  const json landed = run.probe("Furniture/Shelf1/Area/P3/Pumpkin", 1);
  expectAt(landed, -2.0f, 1.5f);
  EXPECT_EQ(landed["parent"], "Furniture/Shelf1/Area/P3");
  EXPECT_TRUE(landed["fields"]["Interactable.ChildOfPAO"].get<bool>());
  EXPECT_EQ(landed["fields"]["Interactable.lastInteractedWithObject"], "Furniture/Shelf1/Area");
  for (auto& s : landed["sprites"]) EXPECT_EQ(s["layer"], "Default");
  // The area's order: one above the shelf it stands on.
  const json shelf = run.probe("Furniture/Shelf1");
  // If the shelf is drawn at order 5, the pumpkin's backmost sprite must be at 6: in front of the
  // shelf with no gap.
  EXPECT_EQ(lowestOrder(landed), shelf["sprites"][0]["order"].get<int>() + 1);
  expectIdle(run.flags(1));
}

TEST(BedRoomScenario, ItemLetGoInTheAirFallsOntoTheFloorBelowAndIsReordered) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 150, "floor_fall.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json falling = run.probe("Floor/Ball");
  ASSERT_TRUE(found(falling)) << "the ball should be back under the floor while it falls";
  // The landing height is -2.3, so a larger y means the ball is still on its way down, though
  // already a child of the floor.
  EXPECT_GT(falling["position"][1].get<float>(), -2.3f);
  const json down = run.probe("Floor/Ball", 1);
  expectAt(down, -3.6f, -2.3f);
  for (auto& s : down["sprites"]) EXPECT_EQ(s["layer"], "Default");
  // It landed against the pumpkin, a little further back (higher) than it: the ball takes
  // the room's first floor order and the pumpkin is drawn in front of it.
  const json pumpkin = run.probe("Floor/Pumpkin");
  int ballHigh = INT32_MIN;
  for (auto& s : down["sprites"]) ballHigh = std::max(ballHigh, s["order"].get<int>());
  // Floor orders begin at 10 and are handed out without gaps. If the ball's sprites take 10 and
  // 11, the pumpkin has to begin at 12.
  EXPECT_EQ(lowestOrder(down), 10);
  EXPECT_EQ(lowestOrder(pumpkin), ballHigh + 1) << down.dump() << "\n" << pumpkin.dump();
  expectIdle(run.flags(1));
}

TEST(BedRoomScenario, ItemWithNowhereToGoReturnsToItsStart) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 120, "return_home.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json clock = run.probe("Furniture/Shelf1/Area/P2/Clock");
  expectAt(clock, -3.2f, 1.5f);
  // Dragging must be allowed again once the clock is home, or the child could not pick it up a
  // second time.
  EXPECT_TRUE(clock["fields"]["Interactable.isAllowToDrag"].get<bool>());
  expectIdle(run.flags(0));
}

TEST(BedRoomScenario, TheBinShrinksAnItemAwayAndSendsItHome) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 150, "bin_reset.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json inBin = run.probe("Furniture/Bin/Area/P1/Duck");
  ASSERT_TRUE(found(inBin)) << run.log;
  // Caught part way through the shrinking, while the duck is a child of the bin's point. The later
  // probe finds it back on the floor at full size.
  EXPECT_LT(inBin["scale"][0].get<float>(), 1.0f) << "it shrinks in the bin";
  const json home = run.probe("Floor/Duck");
  expectAt(home, 5.0f, -3.7f);
  EXPECT_NEAR(home["scale"][0].get<float>(), 1.0f, 1e-3f);
  expectIdle(run.flags(0));
}

TEST(BedRoomScenario, AFullShelfIsPassedOver) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 150, "full_shelf.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // The three points are 1.2 units apart and each has an item on it, which leaves the shelf no
  // room for the clock.
  expectAt(run.probe("Furniture/Shelf2/Area/P1/BookRed"), 2.0f, 2.5f);
  expectAt(run.probe("Furniture/Shelf2/Area/P2/BookBlue"), 3.2f, 2.5f);
  expectAt(run.probe("Furniture/Shelf2/Area/P3/Candle"), 4.4f, 2.5f);
  // Rules out the three taken points and also the clock's own start on the first shelf, so it was
  // neither squeezed in nor sent home.
  for (const char* p : {"Furniture/Shelf2/Area/P1/Clock", "Furniture/Shelf2/Area/P2/Clock", "Furniture/Shelf2/Area/P3/Clock",
                        "Furniture/Shelf1/Area/P2/Clock"})
    EXPECT_FALSE(found(run.probe(p))) << p << " : the clock went somewhere else (the table below)";
  expectIdle(run.flags(0));
}

TEST(BedRoomScenario, APressWhileAnItemIsSlidingIntoPlacePicksNothing) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 120, "press_during_placement.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // The first flags line is taken during the slide, with the lock still on. The second follows the
  // press and must show no selected item; the ball that was pressed stays where it lay.
  EXPECT_TRUE(run.flags(0)["dragLock"].get<bool>());
  EXPECT_TRUE(run.flags(1)["selectedItem"].is_null()) << run.flags(1).dump();
  expectAt(run.probe("Floor/Ball"), -5.2f, -3.1f);
  expectIdle(run.flags(2));
}

TEST(BedRoomScenario, ADragAcrossTheWallPansTheRoomWithinItsEdges) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 200, "pan_camera.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // Orthographic size 5.4 at 16:9 shows 19.2 units of a 36-unit room: the camera keeps
  // within +-8.4.
  const float cx0 = run.probe("Main Camera")["position"][0].get<float>();
  EXPECT_NEAR(cx0, 0.0f, 1e-3f);
  // 19.2 units across 1280 pixels is 0.015 units a pixel, so 200 pixels make 3 units. The camera
  // moves against the finger, so a drag to the left takes it to the right.
  EXPECT_NEAR(run.probe("Main Camera", 1)["position"][0].get<float>(), 3.0f, 0.02f) << "200 px to the left is 3 units";
  EXPECT_NEAR(run.probe("Main Camera", 2)["position"][0].get<float>(), 8.4f, 0.01f);
  EXPECT_NEAR(run.probe("Main Camera", 3)["position"][0].get<float>(), -8.4f, 0.01f);
  // Panning changes x alone; a camera that lost its z of -10 would no longer stand in front of the
  // room.
  EXPECT_NEAR(run.probe("Main Camera", 3)["position"][2].get<float>(), -10.0f, 1e-3f);
  expectIdle(run.flags(0));
}

TEST(BedRoomScenario, TheTrayResetsWithTheCupsOnIt) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("BedRoomScene", 150, "tray_reset.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(found(run.probe("Furniture/Bin/Area/P1/Tray"))) << run.log;
  const json tray = run.probe("Furniture/Table/Top/P2/Tray");
  expectAt(tray, 1.55f, -0.8f);
  EXPECT_NEAR(tray["scale"][0].get<float>(), 1.0f, 1e-3f);
  // The cups are children of the tray's own points, so they travel with it and are found by the
  // longer path. Around the tray at (1.55, -0.8) they stand 0.55 to either side and 0.4 higher,
  // which shows they came home in place.
  expectAt(run.probe("Furniture/Table/Top/P2/Tray/Top/P1/TrayCup"), 1.0f, -0.4f);
  expectAt(run.probe("Furniture/Table/Top/P2/Tray/Top/P2/TrayCupBlue"), 2.1f, -0.4f);
  expectIdle(run.flags(0));
}

}  // namespace
