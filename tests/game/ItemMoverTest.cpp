// The hand: which item a press takes, what the pick does to it, the room's limits while
// carrying it, the depth scale, and the locks that refuse a pick.
#include "RoomFixture.h"

using namespace roomtest;
using game::Interactable;
using game::ItemMover;

namespace {

// Drives the hand through simulated presses, moves and releases, and checks which item it takes
// and when it is free again. A press picks an item and sets static locks; moves carry it within
// limits; a release starts a short delay, after which the item's drop rule decides where it lands.
// The pick lock stays on until the landing is over, so a pick can be refused after the hand is
// already empty. Because the locks are static they survive a scene, and the last tests cut a drag
// or a landing short to prove that they still open.
class ItemMoverTest : public RoomFixture {};

// One press over two overlapping items. The orders serve as pick priorities, since each item has a
// single sprite, and expected names the item that ends up in the hand.
struct PickCase {
  const char* what;
  int orderA, orderB;
  bool dragA, dragB;
  const char* expected;  // "A", "B" or "" for nothing
};

TEST_F(ItemMoverTest, PressTakesTheDraggableItemWithTheHighestPickPriority) {
  const PickCase cases[] = {
      {"higher priority wins", 12, 30, true, true, "B"},
      {"higher priority wins, either order", 30, 12, true, true, "A"},
      {"a tie keeps the first found", 20, 20, true, true, "A"},
      {"a fixed item above does not hide a draggable one", 5, 50, true, false, "A"},
      {"nothing draggable, nothing taken", 5, 50, false, false, ""},
      {"priority -100 is never taken", -100, -150, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    makeRoom();
    auto* a = makeItem("A", {0, 0, 0}, c.orderA);
    // Only 0.05 apart, so a press at the origin hits both items and the choice rests on priority
    // and the drag flags alone. A fixed item is left out before priorities are compared: with A at
    // 5 and a fixed B at 50, A is taken.
    auto* b = makeItem("B", {0.05f, 0, 0}, c.orderB);
    a->isAllowToDrag = c.dragA;
    b->isAllowToDrag = c.dragB;
    end();
    press({0, 0, 0});
    bm::SceneObject* held = ItemMover::selectedItem.get();
    if (*c.expected == 0) {
      EXPECT_EQ(held, nullptr);
      // A press that takes nothing must leave the lock open, or the next press would be refused.
      EXPECT_FALSE(ItemMover::stop);
    } else {
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(held->name(), c.expected);
      EXPECT_TRUE(ItemMover::stop);
    }
    bm::Engine::reset();
  }
}

TEST_F(ItemMoverTest, PickLiftsTheItemOutOfItsPlaceOntoTheDragLayer) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* shelf = makeArea("Shelf", {0, 1, 0}, {4, 1}, {{0, 0, 0}});
  // The cup has a local position of zero on a point of the shelf at height 1, so it stands at (0,
  // 1, 0), where the press is aimed.
  auto* cup = makeItem("Cup", {0, 0, 0}, 7, {1, 1}, shelf->point(0));
  cup->ChildOfPAO = true;
  cup->tappingSound = makeClip("pick_pop");
  addChildSprite(cup->object(), 9);
  auto* hidden = addChildSprite(cup->object(), 8);
  hidden->object()->setActive(false);
  // A tray-like item carries an area of its own.
  auto* carried = makeArea("CupTop", {0, 0.3f, 0}, {0.5f, 0.2f}, {}, cup->object());
  auto* turnOn = w().createObject("Steam");
  turnOn->setActive(false);
  cup->ObjectToTurnOnTap = turnOn;
  int downs = 0;
  game::EventToken t = cup->OnTouchDown.subscribe([&] { ++downs; });
  end();
  // Changed after the start values were captured, so the pick has to restore the captured scale of
  // 1 and not keep the current 2.
  cup->obj().setLocalScale({2, 2, 2});  // scaled somewhere since the start

  press({0, 1, 0});
  bm::SceneObject* c = &cup->obj();
  ASSERT_EQ(ItemMover::selectedItem.get(), c);
  EXPECT_EQ(c->parent(), nullptr);
  // Leaving the parent must not move the item in the world, and that same spot is stored as the
  // previous position.
  expectNear(c->position(), {0, 1, 0});
  expectNear(c->localScale(), {1, 1, 1});
  expectNear(ItemMover::previousPosition, {0, 1, 0});
  EXPECT_FALSE(cup->ChildOfPAO);
  EXPECT_TRUE(game::CameraController::stop);
  EXPECT_TRUE(turnOn->activeSelf());
  EXPECT_EQ(downs, 1);
  // The carried item's own area stops colliding while it is in the hand.
  EXPECT_FALSE(carried->myCollider2D->enabled());
  EXPECT_EQ(cup->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
  EXPECT_EQ(hidden->sortingLayerName, "Default");  // only active sprites are lifted
  // The pick changes only the sorting layer. The orders stay as they were, so the item's sprites
  // keep their stacking.
  EXPECT_EQ(ordersOf(c), (std::vector<int>{7, 9, 8}));
  ASSERT_FALSE(bm::audio().played().empty());
  EXPECT_EQ(bm::audio().played().back().clip, "pick_pop");
  // The handler holds the local counter by reference, so it is detached before the counter goes
  // out of scope.
  cup->OnTouchDown.unsubscribe(t);
}

TEST_F(ItemMoverTest, CarriedItemStaysInsideTheRoomAndTheCameraHeight) {
  begin();
  makeCamera();
  // The camera, main script and mover are built one by one here, because the test depends on their
  // exact limits.
  makeMainScript(40, 6);  // half height 3
  makeMover(-18, 6);
  auto* item = makeItem("Ball", {0, 0, 0}, 5);
  end();
  EXPECT_FLOAT_EQ(game::MainScript::maxHeightFromCenter, 3.0f);

  press({0, 0, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), item->object());
  moveTo({2, 1, 0});
  expectNear(item->obj().position(), {2, 1, 0});
  // Each axis is limited on its own: x goes from 8 to the right edge 6, and y from 4.5 to the half
  // height 3. The next move exceeds only the lower limit, so x stays at -1 and y becomes -3.
  moveTo({8, 4.5f, 0});
  expectNear(item->obj().position(), {6, 3, 0});
  moveTo({-1, -4, 0});
  expectNear(item->obj().position(), {-1, -3, 0});
}

TEST_F(ItemMoverTest, DepthScaleFollowsTheHeight) {
  begin();
  makeRoom(true);
  auto* item = makeItem("Ball", {0, 0, 0}, 5);
  end();
  // The scale falls evenly from 1.0 at height -2 to 0.4 at height 0, which puts -1 halfway at 0.7.
  // The heights -3 and 1 lie outside that range and take the value of the nearer end.
  const struct {
    float y, scale;
  } cases[] = {{-1, 0.7f}, {1, 0.4f}, {-3, 1.0f}, {0, 0.4f}, {-2, 1.0f}};
  for (auto c : cases) {
    SCOPED_TRACE(c.y);
    item->obj().setPosition({0, c.y, 0});
    mover->ChangeMyScaleAccordingToWorld(item->object());
    expectNear(item->obj().localScale(), {c.scale, c.scale, c.scale});
  }
  // The same scale is applied while carrying.
  item->obj().setPosition({0, 0, 0});
  press({0, 0, 0});
  moveTo({0, -1, 0});
  expectNear(item->obj().localScale(), {0.7f, 0.7f, 0.7f});
}

TEST_F(ItemMoverTest, NoPickWhileAModalPanelHoldsTheInput) {
  begin();
  makeRoom();
  makeItem("Ball", {0, 0, 0}, 5);
  end();
  game::GameManager::Instance().ForUI = true;
  press({0, 0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  // The finger lifts while the panel still holds the input, so the second press is a new touch and
  // not the rest of the refused one.
  release({0, 0, 0});
  game::GameManager::Instance().ForUI = false;
  press({0, 0, 0});
  EXPECT_NE(ItemMover::selectedItem.get(), nullptr);
}

TEST_F(ItemMoverTest, NoPickWhileTheLastDropIsStillSlidingIntoPlace) {
  begin();
  makeRoom();
  auto* shelf = makeArea("Shelf", {3, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* cup = makeItem("Cup", {0, 0, 0}, 5);
  allowArea(cup, shelf);
  makeItem("Ball", {-3, 0, 0}, 5);
  end();

  press({0, 0, 0});
  moveTo({3.4f, 0.2f, 0});
  release({3.4f, 0.2f, 0});
  // Four steps outlast the delay between release and drop but end inside the slide. The cup
  // already belongs to the point, yet the lock is still on.
  step(4);  // the drop happened; the cup slides for 0.25 s
  ASSERT_EQ(cup->obj().parent(), shelf->point(0));
  EXPECT_TRUE(ItemMover::stop);
  press({-3, 0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  release({-3, 0, 0});
  // Half a second is longer than the slide, so the cup has reached its point at x = 3 and the lock
  // has opened.
  seconds(0.5f);
  EXPECT_FALSE(ItemMover::stop);
  expectNear(cup->obj().position(), {3, 0, 0});
  press({-3, 0, 0});
  EXPECT_NE(ItemMover::selectedItem.get(), nullptr);
}

TEST_F(ItemMoverTest, LettingGoHandsTheItemToItsDropRuleAfterAMoment) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -2, 0});
  auto* ball = makeItem("Ball", {0, -2, 0}, 5);
  int ends = 0;
  auto t = ball->OnTouchEnded.subscribe([&] { ++ends; });
  end();
  press({0, -2, 0});
  moveTo({1, -2, 0});
  release({1, -2, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), ball->object());  // not yet: 0.05 s later
  EXPECT_EQ(ends, 0);
  // The drop clears the hand, raises the item's end event once and frees the camera. The floor
  // needs no slide, so the pick lock opens at once too.
  step(4);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(game::CameraController::stop);
  EXPECT_FALSE(ItemMover::stop);  // landed on the floor strip where it was let go
  expectNear(ball->obj().position(), {1, -2, 0});
  EXPECT_EQ(ball->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
  ball->OnTouchEnded.unsubscribe(t);
}

// Between the lift and the drop the item is no longer carried: a finger that comes down in that
// moment (a quick second touch; its press is refused while the hand is busy) must not drag it
// to where it is, nor let it be dropped there.
TEST_F(ItemMoverTest, AFingerComingDownJustAfterTheLiftDoesNotCarryTheLetGoItem) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -2, 0});
  auto* ball = makeItem("Ball", {0, -2, 0}, 5);
  end();
  press({0, -2, 0});
  moveTo({1, -2, 0});
  release({1, -2, 0});
  press({-4, -2, 0});  // before the drop, due 0.05 s after the lift
  moveTo({-4.5f, -1.5f, 0});
  expectNear(ball->obj().position(), {1, -2, 0});
  step(4);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  expectNear(ball->obj().position(), {1, -2, 0});
  moveTo({-5, -1, 0});
  release({-5, -1, 0});
  seconds(0.5f);
  expectNear(ball->obj().position(), {1, -2, 0});
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
}

// The locks are statics and outlive the room; a room that goes while an item is in the hand
// or still sliding into place must not leave the next room unable to pick anything.
TEST_F(ItemMoverTest, LeavingTheRoomMidDragOrMidPlacementFreesTheHand) {
  for (bool midPlacement : {false, true}) {
    SCOPED_TRACE(midPlacement ? "while sliding into place" : "while held");
    begin();
    makeRoom();
    auto* shelf = makeArea("Shelf", {3, 0, 0}, {3, 1}, {{0, 0, 0}});
    allowArea(makeItem("Cup", {0, 0, 0}, 5), shelf);
    end();
    press({0, 0, 0});
    moveTo({3.4f, 0.2f, 0});
    if (midPlacement) {
      release({3.4f, 0.2f, 0});
      step(4);
    }
    // Confirms that the scene is left with the lock on; otherwise the checks below would prove
    // nothing.
    ASSERT_TRUE(ItemMover::stop);
    // Unloads only the scene, not the engine, so the statics keep their values unless the
    // departing room's objects release them.
    w().unloadScene();
    bm::Engine::get().sceneUnloaded();
    begin();
    makeRoom();
    auto* ball = makeItem("Ball", {-2, 0, 0}, 5);
    end();
    // In the held case the finger is still down when the new room starts. Its release arrives
    // there with no item in the hand and must do no harm.
    if (!midPlacement) release({3.4f, 0.2f, 0});
    step(5);
    EXPECT_FALSE(ItemMover::stop);
    EXPECT_FALSE(game::CameraController::stop);
    press({-2, 0, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), ball->object());
    bm::Engine::reset();
  }
}

// Something else in the room may destroy an item (an appliance eats a fruit): no callback of
// its landing ever runs then, and the hand must not stay locked.
TEST_F(ItemMoverTest, AnItemDestroyedInTheHandOrWhileSlidingFreesTheHand) {
  for (bool midPlacement : {false, true}) {
    SCOPED_TRACE(midPlacement ? "while sliding into place" : "while held");
    begin();
    makeRoom();
    auto* shelf = makeArea("Shelf", {3, 0, 0}, {3, 1}, {{0, 0, 0}});
    auto* cup = makeItem("Cup", {0, 0, 0}, 5);
    allowArea(cup, shelf);
    auto* ball = makeItem("Ball", {-2, 0, 0}, 5);
    end();
    press({0, 0, 0});
    moveTo({3.4f, 0.2f, 0});
    if (midPlacement) {
      release({3.4f, 0.2f, 0});
      step(4);
      // Confirms that the drop has taken place and the cup is sliding, so the destruction falls in
      // the middle of the landing.
      ASSERT_EQ(cup->obj().parent(), shelf->point(0));
    }
    ASSERT_TRUE(ItemMover::stop);
    w().destroy(cup->object());
    // The destruction gets a frame of its own before the finger lifts, so the release finds the
    // item already gone.
    step();
    if (!midPlacement) release({3.4f, 0.2f, 0});
    step(5);
    EXPECT_FALSE(ItemMover::stop);
    EXPECT_FALSE(game::CameraController::stop);
    press({-2, 0, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), ball->object());
    bm::Engine::reset();
  }
}

}  // namespace
