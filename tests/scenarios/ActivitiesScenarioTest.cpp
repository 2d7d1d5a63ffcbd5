// The activities played from start to end in their real rooms, through the script runner:
// juice and the oven in the dining room, a flower in the yard, the fire in the hall, and
// drawing with the lamp in the washroom. Each ends with the hand and the camera free.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScenarioRunner.h"

namespace {

using nlohmann::json;
using scenario::found;
using scenario::sounds;
using scenario::has;
using scenario::expectIdle;

// The number given to probe, sounds or flags picks which of the script's lines of that kind is
// meant, counted from 0; for probe it counts lines with the same path, and leaving it out means
// the first. So the juicer is looked at while it works and again when it is done.
TEST(ActivitiesScenario, GrapesBecomePurpleJuiceThatFillsAGlass) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("DinningScene", 900, "kitchen_juice.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(found(run.probe("Floor/Glass"))) << run.log;
  EXPECT_FALSE(run.probe("Floor/Glass")["fields"]["FillingGlass.isFilled"].get<bool>());
  // Items become children of the point they are put on, so the path itself is the check: grapes
  // found under the slot's P1 have been taken by the machine.
  ASSERT_TRUE(found(run.probe("Kitchen/Juicer/FruitSlot/P1/Grapes"))) << "the grapes went into the machine";
  const json juicing = run.probe("Kitchen/Juicer");
  EXPECT_TRUE(juicing["fields"]["JucierMachine.isEmpty"].get<bool>()) << "still juicing";
  EXPECT_TRUE(run.probe("Kitchen/Juicer/Lid/Closed")["activeSelf"].get<bool>()) << "the lid shut";
  EXPECT_TRUE(has(sounds(run, 0), "juice_whirr"));
  const json done = run.probe("Kitchen/Juicer", 1);
  // The flag turns false when the juice is ready, not when the grapes go in, which is why it was
  // still true in the probe before.
  EXPECT_FALSE(done["fields"]["JucierMachine.isEmpty"].get<bool>());
  EXPECT_EQ(done["fields"]["JucierMachine.setLayer"].get<int>(), 4);
  EXPECT_TRUE(found(run.probe("Furniture/Counter/Area/P2/Grapes"))) << "the grapes went home";
  // The same glass was probed unfilled at the start, so the change came about during this run.
  EXPECT_TRUE(run.probe("Floor/Glass", 1)["fields"]["FillingGlass.isFilled"].get<bool>()) << run.log;
  EXPECT_TRUE(has(sounds(run, 1), "juice_pour"));
  expectIdle(run.flags(0));
}

TEST(ActivitiesScenario, BubblesTakeTheColourOfTheSoapDroppedIn) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("DinningScene", 200, "kitchen_bubbles.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // Reads the nth probe of the bubbles; the colour is a list with red at 0, green at 1 and blue at
  // 2, in the range 0 to 1.
  auto colour = [&](int n) { return run.probe("Kitchen/BubbleMachine/Bubbles", n)["fields"]["ParticleSystem.startColor"]; };
  // 0x58 is 88, or about 0.345, and the purple below has 0x7A, 122, or about 0.478. The tolerance
  // of 0.01 is under three steps of 255, so the two cannot be taken for each other.
  EXPECT_NEAR(colour(0)[0].get<float>(), 0x58 / 255.0f, 0.01f) << "blue to begin with";
  EXPECT_NEAR(colour(1)[0].get<float>(), 0x7A / 255.0f, 0.01f) << colour(1).dump();
  EXPECT_NEAR(colour(1)[2].get<float>(), 0xB0 / 255.0f, 0.01f);
  EXPECT_TRUE(found(run.probe("Kitchen/BubbleMachine/Funnel/P1/SoapPurple"))) << "the soap stays in the funnel";
  EXPECT_TRUE(has(sounds(run, 0), "bubble_burble"));
  // Carried over the full funnel, the green soap still changes the colour, then goes home.
  EXPECT_NEAR(colour(2)[1].get<float>(), 0xB3 / 255.0f, 0.01f) << colour(2).dump();
  expectIdle(run.flags(0));
}

TEST(ActivitiesScenario, TheChickenBakesWithTheDoorShutAndTheDoorOpensAfter) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("DinningScene", 760, "kitchen_oven.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_TRUE(run.probe("Kitchen/Oven/Door/Open")["activeSelf"].get<bool>()) << "the door opened";
  ASSERT_TRUE(found(run.probe("Kitchen/Oven/Inside/P1/Chicken"))) << run.log;
  EXPECT_TRUE(run.probe("Kitchen/Oven/Door/Closed")["activeSelf"].get<bool>()) << "the door shut";
  EXPECT_TRUE(has(sounds(run, 0), "oven_bake"));
  // The second probe of the closed door comes after the script's tap, while the chicken is still
  // baking.
  EXPECT_TRUE(run.probe("Kitchen/Oven/Door/Closed", 1)["activeSelf"].get<bool>()) << "a tap mid-bake leaves it shut";
  const json baked = run.probe("Kitchen/Oven/Inside/P1/Chicken", 1);
  ASSERT_TRUE(found(baked));
  // Baking swaps the picture on the same object, so the chicken is found under the same path as
  // before and can be dragged again.
  EXPECT_EQ(baked["fields"]["SpriteRenderer.sprite"], "chicken_baked");
  EXPECT_TRUE(baked["fields"]["Interactable.isAllowToDrag"].get<bool>());
  EXPECT_TRUE(run.probe("Kitchen/Oven/Door/Open", 1)["activeSelf"].get<bool>()) << "the door opened by itself";
  EXPECT_TRUE(has(sounds(run, 1), "oven_ding"));
  expectIdle(run.flags(0));
}

TEST(ActivitiesScenario, AFlowerIsDugSownCoveredAndWateredUntilItIsGrown) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("OutDoorScene", 2900, "yard_garden.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(found(run.probe("GardenPatch1/DigArea/P1/Shovel"))) << run.log;
  // The patch is probed three times as it moves on: dug but not seeded, then seeded, then ready
  // for water. Checking that isSeeded is still false here shows the steps do not happen together.
  const json dug = run.probe("GardenPatch1");
  EXPECT_TRUE(dug["fields"]["MudDigging.isDigged"].get<bool>());
  EXPECT_FALSE(dug["fields"]["MudDigging.isSeeded"].get<bool>());
  EXPECT_TRUE(run.probe("GardenPatch1", 1)["fields"]["MudDigging.isSeeded"].get<bool>());
  EXPECT_TRUE(run.probe("GardenPatch1", 2)["fields"]["MudDigging.isReady"].get<bool>());
  // Index 1 of the size is the height. The can's picture is in two parts, and both heights are
  // checked while the can stands under the tap.
  EXPECT_NEAR(run.probe("Garden/Tap/Spot/P1/WateringCan/Picture/Lower")["fields"]["SpriteRenderer.size"][1].get<float>(),
              0.66f, 0.01f);
  EXPECT_GT(run.probe("Garden/Tap/Spot/P1/WateringCan/Picture/Upper")["fields"]["SpriteRenderer.size"][1].get<float>(),
            0.05f);
  const json growing = run.probe("GardenPatch1/Flower");
  EXPECT_EQ(growing["fields"]["SpriteRenderer.sprite"], "flower_rose");
  // After one can the flower is more than half grown but short of full size, so a second watering
  // is needed to reach the scale of 1 checked below.
  EXPECT_GT(growing["scale"][0].get<float>(), 0.5f);
  EXPECT_LT(growing["scale"][0].get<float>(), 1.0f) << "one can is not enough";
  expectIdle(run.flags(0));
  const json grown = run.probe("GardenPatch1/Flower", 1);
  EXPECT_GE(grown["scale"][0].get<float>(), 1.0f) << run.log;
  // The upper limit shows that growth stops at full size and does not run on while water still
  // falls.
  EXPECT_LT(grown["scale"][0].get<float>(), 1.01f);
  EXPECT_TRUE(has(sounds(run, 0), "garden_grow"));
  expectIdle(run.flags(1));
}

TEST(ActivitiesScenario, TheLighterLightsTheFireOnlyOnceALogIsOnTheHearth) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("HallScene", 400, "hall_fire.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_FALSE(has(sounds(run, 0), "fire_crackle")) << "no wood, no fire";
  ASSERT_TRUE(found(run.probe("Floor/Lighter"))) << "the lighter fell to the floor";
  ASSERT_TRUE(found(run.probe("Hearth/Logs/P1/Log"))) << run.log;
  // A sounds line lists what started since the one before it, so the crackle in the third line
  // began after the first, silent try without a log.
  EXPECT_TRUE(has(sounds(run, 2), "fire_crackle"));
  expectIdle(run.flags(0));
}

TEST(ActivitiesScenario, ThePencilDrawsTheEraserWipesAndTheLampFollowsTheFinger) {
  SKIP_WITHOUT_ART();
  auto run = scenario::play("WashRoomScene", 700, "washroom_drawing.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const json drawn = run.probe("Desk/Paper");
  ASSERT_TRUE(found(drawn));
  // Index 3 is the alpha. The drawing is shown by making the paper's sprite opaque, above 0.9, and
  // the eraser takes it back to nearly clear, below 0.05.
  EXPECT_GT(drawn["fields"]["SpriteRenderer.color"][3].get<float>(), 0.9f) << drawn.dump();
  EXPECT_TRUE(has(sounds(run, 0), "paper_scribble"));
  EXPECT_LT(run.probe("Desk/Paper", 1)["fields"]["SpriteRenderer.color"][3].get<float>(), 0.05f);
  const json target = run.probe("Desk/LampTarget");
  // The target follows the finger (it was taken where the head is), within the arm's reach.
  EXPECT_NEAR(target["position"][0].get<float>(), 12.6f, 0.05f);
  EXPECT_NEAR(target["position"][1].get<float>(), 1.6f, 0.05f);
  const json head = run.probe("Desk/Arm1/Arm2/Head");
  // The head hangs at the end of two arm joints and is brought to the target by turning them, so
  // it is allowed 0.1 of a unit where the target itself is held to 0.05.
  EXPECT_NEAR(head["position"][0].get<float>(), target["position"][0].get<float>(), 0.1f);
  EXPECT_NEAR(head["position"][1].get<float>(), target["position"][1].get<float>(), 0.1f);
  expectIdle(run.flags(0));
}

}  // namespace
