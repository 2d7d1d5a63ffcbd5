// Cupboards, the cell, a dispenser and a door in the real rooms, played through the script
// runner as a child would: taps, drags and pans, with the room's own layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScenarioRunner.h"

namespace {

using nlohmann::json;
using scenario::found;
using scenario::expectIdle;

// Three drags along the floor take the camera to the room's left end, or its right end.
const char* kPanLeft =
    "0.3 drag 100 200 to 1200 200 over 0.2\n0.7 drag 100 200 to 1200 200 over 0.2\n1.1 drag 100 200 to 1200 200 over 0.2\n";
// The finger runs right to left here, so the room follows it and the camera ends at the right. The
// last drag is over at 1.3 s, which is why the scripts built on these pans start at 2.0: their
// world points are on the screen only once the camera has arrived.
const char* kPanRight =
    "0.3 drag 1200 200 to 100 200 over 0.2\n0.7 drag 1200 200 to 100 200 over 0.2\n1.1 drag 1200 200 to 100 200 over 0.2\n";

// Dragging the teddy while the gate is down must leave it under the cell, so its unchanged path is
// as much a check as its drag flag. The same path is probed before and after the second lever tap,
// and the two answers are told apart by index.
TEST(FittingsScenario, TheHallsCellGateKeepsTheTeddyInUntilTheLeverRaisesIt) {
  SKIP_WITHOUT_ART();
  const std::string script = std::string(kPanLeft) +
                             "2.0 tap world -11.9 0.8\n"                       // the lever: the gate comes down
                             "3.0 drag world -15.4 -1.5 to world -10 -3.3 over 0.4\n"  // the teddy stays in
                             "4.0 probe Furniture/Cell/Area/P1/Teddy Interactable.isAllowToDrag\n"
                             "4.0 probe Furniture/Cell/GateRail/Door\n"
                             "4.1 tap world -11.9 0.8\n"                       // up again
                             "5.0 probe Furniture/Cell/Area/P1/Teddy Interactable.isAllowToDrag\n"
                             "5.0 probe Fittings/Cell/Lights/Green\n"
                             "5.0 flags\n";
  // 320 frames at 60 a second last about 5.3 s, just past the last steps at 5.0.
  auto run = scenario::play("HallScene", 320, "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json shut = run.probe("Furniture/Cell/Area/P1/Teddy");
  ASSERT_TRUE(found(shut)) << run.log;
  EXPECT_FALSE(shut["fields"]["Interactable.isAllowToDrag"].get<bool>());
  // The position is local to the rail, so moving the whole cell in the room does not upset it. The
  // probe comes 2 s after the lever tap, when the gate should have finished moving.
  EXPECT_NEAR(run.probe("Furniture/Cell/GateRail/Door")["localPosition"][0].get<float>(), 1.55f, 0.01f);
  const json open = run.probe("Furniture/Cell/Area/P1/Teddy", 1);
  EXPECT_TRUE(open["fields"]["Interactable.isAllowToDrag"].get<bool>());
  EXPECT_TRUE(run.probe("Fittings/Cell/Lights/Green")["activeSelf"].get<bool>());
  expectIdle(run.flags());
}

// One path is probed three times: index 0 before the door is tapped, 1 with it open, 2 after the
// drag. The first probe shares the time 2.0 with the tap and stands before it in the script, so
// keep that order.
TEST(FittingsScenario, TheBedroomWardrobeShowsWhatItKeepsOnlyWithItsDoorOpen) {
  SKIP_WITHOUT_ART();
  const std::string script = std::string(kPanRight) +
                             "2.0 probe Fittings/Wardrobe/RightShelf/P1/WardrobeCar\n"
                             "2.0 tap world 15.0 1.8\n"  // the right door
                             "3.4 probe Fittings/Wardrobe/RightShelf/P1/WardrobeCar Interactable.isAllowToDrag\n"
                             "3.5 drag world 14.6 1.9 to world 14.6 -3.3 over 0.4\n"  // out onto the floor
                             "5.0 probe Fittings/Wardrobe/RightShelf/P1/WardrobeCar\n"
                             "5.0 flags\n";
  auto run = scenario::play("BedRoomScene", 320, "", script);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.probe("Fittings/Wardrobe/RightShelf/P1/WardrobeCar")["active"], json(false)) << run.log;
  const json open = run.probe("Fittings/Wardrobe/RightShelf/P1/WardrobeCar", 1);
  EXPECT_EQ(open["active"], json(true)) << open.dump();
  EXPECT_EQ(open["fields"]["Interactable.isAllowToDrag"], json(true)) << open.dump();
  // The path names the car's parents, so it stops matching once the car hangs elsewhere. This
  // proves it left the shelf, not where it landed.
  EXPECT_FALSE(found(run.probe("Fittings/Wardrobe/RightShelf/P1/WardrobeCar", 2))) << "the car was carried out";
  expectIdle(run.flags());
}

TEST(FittingsScenario, AFruitFromTheCrateInAFingerThatLiftsAtOnceFallsAndFreesTheHand) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("DinningScene", 200, "",
                            "1.0 tap world -2.2 -3.8\n"
                            "2.5 probe Floor/CrateApple Interactable.isAllowToDrag\n"
                            "2.5 flags\n");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // The path holds only if the apple has become a child of the floor, 1.5 s after the tap.
  const json apple = run.probe("Floor/CrateApple");
  ASSERT_TRUE(found(apple)) << run.log;  // handed out, let go and fallen to the floor
  EXPECT_TRUE(apple["fields"]["Interactable.isAllowToDrag"].get<bool>());
  expectIdle(run.flags());
}

TEST(FittingsScenario, TheYardsFrontDoorOpensAndLeadsIntoTheHall) {
  SKIP_WITHOUT_ART();
  // The button is clicked twice, 0.1 s apart, so the room change has to come through a repeated
  // press too.
  auto run = scenario::play("OutDoorScene", 400, "",
                            "1.0 tap world 0 0.5\n"
                            "1.5 probe Fittings/FrontDoor/Open\n"
                            "2.0 click FrontDoorGo/Safe/Button\n"
                            "2.1 click FrontDoorGo/Safe/Button\n"
                            "5.5 probe Fittings/Painting\n");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_TRUE(run.probe("Fittings/FrontDoor/Open")["activeSelf"].get<bool>());
  // Probed 3.5 s after the first click, this painting stands for the hall having loaded; the door
  // above was probed at 1.5, still in the yard.
  EXPECT_TRUE(found(run.probe("Fittings/Painting"))) << "the hall did not take over";
}

}  // namespace
