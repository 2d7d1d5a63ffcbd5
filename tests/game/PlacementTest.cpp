// The drop rule and its endings: snapping onto a free point of an area, sitting in an area
// without points, the bin, landing on the floor, falling to the floor below, and the reset
// (including the chains that used to never end).
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "RoomFixture.h"

using namespace roomtest;
using game::Interactable;
using game::ItemMover;
using game::PlacingObjectData;

namespace {

// The tests build a room between begin() and end(), then drive the finger. A short step(4) after
// the release catches the item while a slide may still be running, and seconds() looks once it has
// landed. Stretching the short waits would let the slide finish and spoil the checks made midway.
// carry() starts from the item's current position, so it also works on an item that has been moved
// before.
class PlacementTest : public RoomFixture {
 protected:
  // Drops the held item where the finger is and lets everything settle.
  void carry(Interactable* item, bm::Vec3 to) { dragAndDrop(item->obj().position(), to); }
};

TEST_F(PlacementTest, DropOnAShelfSnapsToTheNearestFreePoint) {
  begin();
  makeRoom();
  makeSoundManager();
  // Point offsets are relative to the area, so with the shelf at (0, 1) the points lie at (-1, 1),
  // (0, 1) and (1, 1). A drop at (0.7, 1.2) is about 0.36 from the last and 0.73 from the middle
  // one, which makes point(2) the expected seat.
  auto* shelf = makeArea("Shelf", {0, 1, 0}, {4, 1}, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  shelf->arrayOfObjectPlacedSounds = {makeClip("place_thunk")};
  auto* cup = makeItem("Cup", {-4, -1, 0}, 5);
  addChildSprite(cup->object(), 6);
  allowArea(cup, shelf);
  std::vector<bm::SceneObject*> placedOn;
  auto t = shelf->OnObjectPlaced.subscribe([&](bm::SceneObject* p) { placedOn.push_back(p); });
  end();

  press({-4, -1, 0});
  moveTo({0.7f, 1.2f, 0});
  release({0.7f, 1.2f, 0});
  step(4);
  EXPECT_TRUE(logged("Object is dragged inside an area"));
  // Parent, ChildOfPAO and draw orders change as soon as the drop is accepted, while the position
  // and OnObjectPlaced wait for the slide to end. ItemMover::stop stays true in between, which
  // keeps the hand locked. The orders 5 and 6 become 50 and 51, so the child keeps its place just
  // above the cup.
  EXPECT_EQ(cup->obj().parent(), shelf->point(2));
  EXPECT_TRUE(cup->ChildOfPAO);
  EXPECT_EQ(ordersOf(cup->object()), (std::vector<int>{50, 51}));  // before the move ends
  EXPECT_TRUE(placedOn.empty());
  EXPECT_TRUE(ItemMover::stop);
  ASSERT_FALSE(bm::audio().played().empty());
  EXPECT_EQ(bm::audio().played().back().clip, "place_thunk");

  seconds(0.3f);
  expectNear(cup->obj().position(), {1, 1, 0});
  // The event fires once and hands over the point, not the area or the cup;
  // lastInteractedWithObject holds the area instead.
  EXPECT_EQ(placedOn, (std::vector<bm::SceneObject*>{shelf->point(2)}));
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(cup->lastInteractedWithObject.get(), shelf->object());
  EXPECT_EQ(cup->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
  // The handler writes to placedOn, a local captured by reference, so the subscription must not
  // outlive this test.
  shelf->OnObjectPlaced.unsubscribe(t);
}

TEST_F(PlacementTest, SetMeAfterPlacingKeepsTheOldOrdersUntilTheItemLands) {
  begin();
  makeRoom();
  auto* shelf = makeArea("Shelf", {0, 1, 0}, {4, 1}, {{0, 0, 0}});
  // With this flag the cup is still parented to the point at once, but order 5 and Drag_Layer stay
  // until it lands. Only then do order 50 and the Default layer apply.
  shelf->SetMeAfterPlacing = true;
  auto* cup = makeItem("Cup", {-4, -1, 0}, 5);
  allowArea(cup, shelf);
  end();
  press({-4, -1, 0});
  moveTo({0.5f, 1.2f, 0});
  release({0.5f, 1.2f, 0});
  step(4);
  ASSERT_EQ(cup->obj().parent(), shelf->point(0));
  EXPECT_EQ(ordersOf(cup->object()), (std::vector<int>{5}));
  EXPECT_EQ(cup->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
  seconds(0.3f);
  EXPECT_EQ(ordersOf(cup->object()), (std::vector<int>{50}));
  EXPECT_EQ(cup->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
}

TEST_F(PlacementTest, AnAreaWithoutPointsTakesTheItemWhereItIsLetGo) {
  begin();
  makeRoom();
  // No point list is given, so there is no seat to choose: the item becomes a child of the area
  // object itself and keeps the spot where the finger left it.
  auto* table = makeArea("Table", {2, 0, 0}, {4, 1});
  auto* book = makeItem("Book", {-4, -1, 0}, 5);
  allowArea(book, table);
  end();
  press({-4, -1, 0});
  moveTo({2.5f, 0.2f, 0});
  release({2.5f, 0.2f, 0});
  step(4);
  EXPECT_EQ(book->obj().parent(), table->object());
  EXPECT_TRUE(book->ChildOfPAO);
  EXPECT_FALSE(ItemMover::stop);  // nothing to slide into
  expectNear(book->obj().position(), {2.5f, 0.2f, 0});
  EXPECT_EQ(ordersOf(book->object()), (std::vector<int>{50}));
  EXPECT_EQ(book->lastInteractedWithObject.get(), table->object());
}

TEST_F(PlacementTest, UnlistedDisabledAndFullAreasArePassedOver) {
  begin();
  makeRoom();
  // The strip lies at the same height as the three areas, so once they are all refused the ball
  // has a floor right where it is let go and doesn't need to fall.
  makeGround("Floor", {0, 1, 0}, {40, 0.5f});
  auto* full = makeArea("Full", {0, 1, 0}, {4, 1}, {{0, 0, 0}});
  // Being a child of the point is what occupies it, and this is the area's sole point, so the area
  // counts as full although the ball is allowed there.
  makeItem("Sitter", {0, 0, 0}, 5, {1, 1}, full->point(0))->ChildOfPAO = true;
  auto* off = makeArea("Off", {0, 1, 0}, {4, 1}, {{0.5f, 0, 0}});
  // This area gets no allowArea() call. Its free point at (1, 1) is the closest to the drop at
  // (1.5, 1.1), so the ball would end up there if the item's list were ignored.
  auto* unlisted = makeArea("Unlisted", {0, 1, 0}, {4, 1}, {{1, 0, 0}});
  (void)unlisted;
  auto* ball = makeItem("Ball", {-4, -1, 0}, 5);
  allowArea(ball, full);
  allowArea(ball, off);
  end();
  // The area is allowed and has a free point, so being disabled is the one reason left to pass it
  // over.
  off->setEnabled(false);
  press({-4, -1, 0});
  moveTo({1.5f, 1.1f, 0});
  release({1.5f, 1.1f, 0});
  seconds(0.5f);
  // Left on the floor strip where it was let go.
  EXPECT_TRUE(logged("Ground here2"));
  EXPECT_EQ(ball->obj().parent(), nullptr);
  EXPECT_FALSE(ball->ChildOfPAO);
  expectNear(ball->obj().position(), {1.5f, 1.1f, 0});
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, DropOverAFloorStripReordersWithoutMoving) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -2, 0});
  // The start orders 3 and 40 differ widely so that the result can't come from them. Items on the
  // floor are numbered afresh from 10 by height: the chair at y -1.8 gets 10, and the ball at y
  // -2.2, lower and so nearer the viewer, gets 11.
  auto* chair = makeItem("Chair", {2, -1.8f, 0}, 3);
  auto* ball = makeItem("Ball", {-4, -2, 0}, 40);
  end();
  press({-4, -2, 0});
  moveTo({2.3f, -2.2f, 0});
  release({2.3f, -2.2f, 0});
  step(4);
  expectNear(ball->obj().position(), {2.3f, -2.2f, 0});
  EXPECT_EQ(ordersOf(chair->object()), (std::vector<int>{10}));  // stands higher: behind
  EXPECT_EQ(ordersOf(ball->object()), (std::vector<int>{11}));
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, FallsOntoTheNearestFloorStripBelow) {
  begin();
  makeRoom();
  // Both strips lie under the drop at (0, 0). The ball must stop at y -1.5 and not go on to -3, so
  // the choice has to depend on distance.
  makeGround("Near", {0, -1.5f, 0}, {40, 0.2f});
  makeGround("Far", {0, -3.0f, 0}, {40, 0.2f});
  auto* ball = makeItem("Ball", {-4, -1.5f, 0}, 5);
  end();
  press({-4, -1.5f, 0});
  moveTo({0, 0, 0});
  release({0, 0, 0});
  step(4);
  EXPECT_TRUE(logged("Ground here3"));
  EXPECT_TRUE(logged("Raycasting Ground"));
  EXPECT_TRUE(logged("Ground here4"));
  EXPECT_TRUE(ItemMover::stop);  // still falling
  seconds(0.6f);
  expectNear(ball->obj().position(), {0, -1.5f, 0});
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, AnAreaStraightBelowTakesTheItem) {
  begin();
  makeRoom();
  // The drop at (0.8, 1) is well above the shelf, so the area is found by looking down, not by
  // overlap. Its points lie at (-1, -2) and (1, -2); the second is 0.2 to the side and the first
  // 1.8, so point(1) wins.
  auto* shelf = makeArea("Shelf", {0, -2, 0}, {4, 1}, {{-1, 0, 0}, {1, 0, 0}});
  auto* cup = makeItem("Cup", {-4, -1, 0}, 5);
  allowArea(cup, shelf);
  end();
  press({-4, -1, 0});
  moveTo({0.8f, 1, 0});
  release({0.8f, 1, 0});
  step(4);
  EXPECT_TRUE(logged("We raycasted and get an area with points or nor.."));
  EXPECT_EQ(cup->obj().parent(), shelf->point(1));
  seconds(0.3f);
  expectNear(cup->obj().position(), {1, -2, 0});
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(cup->lastInteractedWithObject.get(), shelf->object());
}

TEST_F(PlacementTest, AnAreaWithoutPointsStraightBelowTakesTheItemAsItSlidesDown) {
  begin();
  makeRoom();
  auto* table = makeArea("Table", {0, -2, 0}, {4, 1});
  auto* book = makeItem("Book", {-4, -1, 0}, 5);
  allowArea(book, table);
  end();
  press({-4, -1, 0});
  moveTo({0.8f, 1, 0});
  release({0.8f, 1, 0});
  step(4);
  // Here the parent, the order and the layer are set at once and the hand is already free, while
  // ChildOfPAO and lastInteractedWithObject follow when the slide ends. Code that reads ChildOfPAO
  // during the slide still sees false.
  EXPECT_EQ(book->obj().parent(), table->object());
  EXPECT_FALSE(book->ChildOfPAO) << "placed once it is down";
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(ordersOf(book->object()), (std::vector<int>{50}));
  EXPECT_EQ(book->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
  seconds(0.6f);
  // With no point to aim for, the book keeps its x of 0.8 and takes on the height of the table,
  // -2.
  expectNear(book->obj().position(), {0.8f, -2, 0});
  EXPECT_TRUE(book->ChildOfPAO);
  EXPECT_EQ(book->lastInteractedWithObject.get(), table->object());
}

TEST_F(PlacementTest, DropOverNothingSendsTheItemHome) {
  begin();
  makeRoom();
  auto* holder = w().createObject("Holder");
  holder->setPosition({-4, 0, 0});
  // The toy sits at (0, -1) inside a holder at (-4, 0), so it starts at (-4, -1) in the world. The
  // offset parent and the 0.8 scale make the test fail if the reset mixes up local and world
  // values or falls back to a scale of 1.
  auto* toy = makeItem("Toy", {0, -1, 0}, 5, {1, 1}, holder);
  toy->obj().setLocalScale({0.8f, 0.8f, 1});
  addChildSprite(toy->object(), 7);
  end();
  press({-4, -1, 0});
  moveTo({3, 2, 0});
  release({3, 2, 0});
  step(4);
  EXPECT_EQ(toy->obj().parent(), holder);
  expectNear(toy->obj().position(), {-4, -1, 0});
  expectNear(toy->obj().localScale(), {0.8f, 0.8f, 1});
  // The recorded orders come back exactly, including the gap between 5 and 7, and are not
  // renumbered from some base value.
  EXPECT_EQ(ordersOf(toy->object()), (std::vector<int>{5, 7}));
  EXPECT_EQ(toy->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_TRUE(toy->isAllowToDrag);
}

TEST_F(PlacementTest, TheBinShrinksTheItemAwayAndResetsIt) {
  begin();
  makeRoom();
  auto* bin = makeArea("Bin", {4, 0, 0}, {2, 2}, {{0, -0.5f, 0}});
  // This flag turns the area into a bin: an item that lands on its point shrinks and is then reset
  // instead of staying there.
  bin->isTouchedObjectReset = true;
  auto* can = makeItem("Can", {-4, 0, 0}, 5);
  allowArea(can, bin);
  end();
  press({-4, 0, 0});
  moveTo({4, 0.3f, 0});
  release({4, 0.3f, 0});
  // Four steps for the drop to be taken, as in the other tests, and eight more to get into the
  // shrinking. The scale is then below 0.9 but the reset hasn't come yet, so the can is still a
  // child of the bin's point.
  step(4 + 8);
  EXPECT_EQ(can->obj().parent(), bin->point(0));
  EXPECT_LT(can->obj().localScale().x, 0.9f);
  seconds(0.3f);
  EXPECT_EQ(can->obj().parent(), nullptr);
  expectNear(can->obj().position(), {-4, 0, 0});
  expectNear(can->obj().localScale(), {1, 1, 1});
  EXPECT_FALSE(can->ChildOfPAO);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, ResetOfACupWhoseStartPointIsTakenSnapsToTheNearestFreePoint) {
  begin();
  makeRoom();
  auto* shelf = makeArea("Shelf", {0, 1, 0}, {4, 1}, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  auto* cupA = makeItem("CupA", {0, 0, 0}, 5, {0.8f, 0.8f}, shelf->point(1));
  cupA->ChildOfPAO = true;
  allowArea(cupA, shelf);
  auto* cupB = makeItem("CupB", {-5, -2, 0}, 5, {0.8f, 0.8f});
  allowArea(cupB, shelf);
  makeGround("Floor", {0, -2, 0});
  end();
  carry(cupA, {-2, -2, 0});  // onto the floor
  ASSERT_EQ(cupA->obj().parent(), nullptr);
  // The drop at (0.1, 1) is 0.1 from the middle point, which cupA has left, and 0.9 from the right
  // one, so cupB takes the place that cupA started from.
  carry(cupB, {0.1f, 1, 0});  // into cupA's place
  ASSERT_EQ(cupB->obj().parent(), shelf->point(1));

  cupA->ResetMe();
  // Seen from cupA's start at (0, 1), the free points at (-1, 1) and (1, 1) are both 1 away, so
  // the outcome rests on the order of the points.
  EXPECT_EQ(cupA->obj().parent(), shelf->point(0));  // nearest free; ties keep the first
  EXPECT_TRUE(cupA->ChildOfPAO);
  seconds(0.3f);
  expectNear(cupA->obj().position(), {-1, 1, 0});
  EXPECT_EQ(cupB->obj().parent(), shelf->point(1));
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, ResetOfATrayBringsBackTheCupsItCarries) {
  begin();
  makeRoom();
  auto* table = makeArea("Table", {0, 0, 0}, {6, 1});
  auto* bin = makeArea("Bin", {6, 0, 0}, {3, 2}, {{0, 0, 0}});
  bin->isTouchedObjectReset = true;
  auto* tray = makeItem("Tray", {0, 0, 0}, 10, {2, 0.4f}, table->object());
  tray->ChildOfPAO = true;
  allowArea(tray, table);
  allowArea(tray, bin);
  // The area is a child of the tray, so its points, and the cups parented to them, travel, shrink
  // and come back with the tray.
  auto* top = makeArea("TrayTop", {0, 0.3f, 0}, {2, 0.3f}, {{-0.6f, 0, 0}, {0.6f, 0, 0}}, tray->object());
  top->isManualMode = false;
  top->objectForReference_SP = tray->getComponent<bm::SpriteRenderer>();
  std::vector<Interactable*> cups;
  for (int i = 0; i < 2; ++i) {
    auto* cup = makeItem(named("Cup", i), {0, 0, 0}, 11, {0.4f, 0.4f}, top->point(i));
    cup->ChildOfPAO = true;
    allowArea(cup, top);
    cups.push_back(cup);
  }
  end();

  // The cups sit at (-0.6, 0.3) and (0.6, 0.3), so a press at (0, 0) misses them and picks up the
  // tray. The area it carries has its collider off while the tray is in the hand.
  press({0, 0, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), tray->object());
  EXPECT_FALSE(top->myCollider2D->enabled());
  moveTo({6, 0, 0});
  release({6, 0, 0});
  seconds(1.0f);

  EXPECT_EQ(tray->obj().parent(), table->object());
  expectNear(tray->obj().position(), {0, 0, 0});
  expectNear(tray->obj().localScale(), {1, 1, 1});
  EXPECT_TRUE(tray->ChildOfPAO);
  EXPECT_TRUE(top->myCollider2D->enabled());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cups[i]->obj().parent(), top->point(i));
    // The points are read again here, after the trip, so this checks that the cups sit on them
    // wherever the tray now is.
    expectNear(cups[i]->obj().position(), top->point(i)->position());
    EXPECT_TRUE(cups[i]->ChildOfPAO);
    // Just the relation matters: whatever orders the reset hands out, a cup must be drawn above
    // the tray that carries it.
    EXPECT_GT(cups[i]->GetLowesetSortingOrder(), tray->getComponent<bm::SpriteRenderer>()->sortingOrder);
  }
  EXPECT_FALSE(ItemMover::stop);
}

// Let go where nothing lies below, the tray goes straight home: no placement or fall seats
// the area it carries, so the reset itself must switch it back on.
TEST_F(PlacementTest, ATrayLetGoOverNothingGoesHomeAndTakesThingsAgain) {
  begin();
  makeRoom();
  auto* table = makeArea("Table", {0, 0, 0}, {6, 1});
  auto* tray = makeItem("Tray", {0, 0, 0}, 10, {2, 0.4f}, table->object());
  tray->ChildOfPAO = true;
  allowArea(tray, table);
  auto* top = makeArea("TrayTop", {0, 0.3f, 0}, {2, 0.3f}, {{0, 0, 0}}, tray->object());
  auto* cup = makeItem("Cup", {12, 3, 0}, 11, {0.4f, 0.4f});
  allowArea(cup, top);
  end();

  press({0, 0, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), tray->object());
  moveTo({12, 5, 0});
  release({12, 5, 0});
  seconds(1.0f);
  ASSERT_EQ(tray->obj().parent(), table->object()) << "sent home";
  EXPECT_TRUE(top->myCollider2D->enabled());

  // And it takes a cup again.
  press({12, 3, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), cup->object());
  moveTo({0, 0.3f, 0});
  // The tray's own area is centred at (0, 0.3), so this drop can succeed only if its collider was
  // switched back on.
  release({0, 0.3f, 0});
  seconds(1.0f);
  EXPECT_EQ(cup->obj().parent(), top->point(0));
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, ResetPutsBackTheRecordedSprite) {
  begin();
  makeRoom();
  auto* lamp = makeItem("Lamp", {0, 0, 0}, 5);
  lamp->setMySpriteOnReset = true;
  auto* sr = lamp->getComponent<bm::SpriteRenderer>();
  bm::Sprite start = sr->sprite;
  end();
  // The sprite is swapped after end(), once the room is set up, so the reset must bring back the
  // one the lamp started with.
  sr->sprite = makeSprite("lamp_on", 1, 1);
  lamp->ResetMe();
  EXPECT_EQ(sr->sprite, start);
}

TEST_F(PlacementTest, ResetWithDeleteOnResetRemovesTheItemAndFreesTheHand) {
  begin();
  makeRoom();
  auto* crumb = makeItem("Crumb", {0, 0, 0}, 5);
  crumb->deleteOnReset = true;
  // An ObjectRef turns false when its object is destroyed, so it can be tested after the reset,
  // where the raw crumb pointer would dangle.
  bm::ObjectRef ref(crumb->object());
  end();
  press({0, 0, 0});
  moveTo({3, 3, 0});
  release({3, 3, 0});
  step(4);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(PlacementTest, AreaClipPlaysOnTheItemWhenItLandsOnAPoint) {
  begin();
  makeRoom();
  auto* bed = makeArea("Bed", {0, 1, 0}, {4, 1}, {{0, 0, 0}});
  auto bounce = std::make_shared<bm::AnimationClip>();
  bounce->name = "bounce";
  bounce->length = 1;
  auto idle = std::make_shared<bm::AnimationClip>();
  idle->name = "idle";
  idle->length = 1;
  idle->loop = true;
  bed->clipToPlay = bounce;
  auto* pillow = makeItem("Pillow", {-4, -1, 0}, 5);
  auto* an = pillow->obj().addComponent<bm::Animator>();
  // idle comes first and loops, so finding "bounce" after the drop shows that the area's
  // clipToPlay started it.
  an->clips = {idle, bounce};
  allowArea(pillow, bed);
  end();
  carry(pillow, {0, 1, 0});
  EXPECT_EQ(an->currentState(), "bounce");
  EXPECT_EQ(pillow->lastInteractedWithObject.get(), bed->object());
}

// A reset whose start place is taken re-drops the item from there; when that drop finds
// nothing (no free point, no floor, nothing below) it used to reset again, forever.
TEST_F(PlacementTest, ResetChainEndsWhenTheReDropFindsNowhereToGo) {
  // Both ways of handling a missed drop are tried, looking for an area below and falling to the
  // floor, since each could lead back into the reset.
  for (bool checkDownwards : {true, false}) {
    SCOPED_TRACE(checkDownwards ? "looks down" : "falls");
    begin();
    makeRoom();
    auto* shelf = makeArea("Shelf", {0, 1, 0}, {4, 1}, {{0, 0, 0}});
    auto* cup = makeItem("Cup", {0, 0, 0}, 5, {0.8f, 0.8f}, shelf->point(0));
    cup->ChildOfPAO = true;
    // Dragging is off and, further down, the hand is locked, so the later checks show that the
    // reset itself restores both.
    cup->isAllowToDrag = false;
    cup->isCheckDownwards = checkDownwards;
    allowArea(cup, shelf);
    end();
    // Someone else now sits on the cup's point, and the shelf has no other.
    cup->obj().setParent(nullptr);
    // Moved well away from its start so that the return to (0, 1) can be seen.
    cup->obj().setPosition({-6, 3, 0});
    makeItem("Intruder", {0, 0, 0}, 5, {0.8f, 0.8f}, shelf->point(0));
    ItemMover::stop = true;
    // Still drawn as it was in the hand.
    for (auto* sr : cup->obj().getComponentsInChildren<bm::SpriteRenderer>(true)) {
      sr->sortingLayerName = "Drag_Layer";
      sr->sortingOrder = 900;
    }

    cup->ResetMe();
    EXPECT_EQ(cup->obj().parent(), nullptr);
    expectNear(cup->obj().position(), {0, 1, 0});
    EXPECT_TRUE(cup->isAllowToDrag);
    EXPECT_FALSE(cup->ChildOfPAO);
    EXPECT_FALSE(ItemMover::stop);
    // Drawn where it rests, at its start order, no longer above everything.
    EXPECT_EQ(cup->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
    EXPECT_EQ(ordersOf(cup->object()), (std::vector<int>{5}));
    // And it can be taken again from there.
    press({0, 1, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), cup->object());
    // The second pass builds a whole room again, so the engine must first be emptied of this one.
    bm::Engine::reset();
  }
}

// A fall with no floor strip below used to leave the hand locked and the item in mid air.
TEST_F(PlacementTest, FallWithNoFloorBelowSendsTheItemHomeAndFreesTheHand) {
  begin();
  makeRoom();
  auto* ball = makeItem("Ball", {-4, 0, 0}, 5);
  // With this off, the item doesn't look for areas below but goes straight to the fall, which
  // finds no strip in this room.
  ball->isCheckDownwards = false;
  end();
  press({-4, 0, 0});
  moveTo({3, 2, 0});
  release({3, 2, 0});
  step(4);
  EXPECT_TRUE(logged("Ground here1"));
  EXPECT_TRUE(logged("Raycasting Ground"));
  seconds(0.6f);
  expectNear(ball->obj().position(), {-4, 0, 0});
  EXPECT_TRUE(ball->obj().activeInHierarchy());
  EXPECT_EQ(ball->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
  EXPECT_FALSE(ItemMover::stop);
  press({-4, 0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), ball->object());
}

TEST_F(PlacementTest, StandingCheckOnlyReordersAnItemOnTheFloor) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -2, 0});
  auto* ball = makeItem("Ball", {1, -2, 0}, 40);
  auto* box = makeItem("Box", {-4, 0, 0}, 40);
  end();
  // Locked by hand beforehand, so the false below is the work of the standing check.
  ItemMover::stop = true;
  ball->DetectNearestGround(true);
  EXPECT_TRUE(logged("over Ground"));
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(ordersOf(ball->object()), (std::vector<int>{10}));
  expectNear(ball->obj().position(), {1, -2, 0});
  // Not over the floor: it falls.
  box->DetectNearestGround(true);
  seconds(0.6f);
  // The box falls straight down: x stays at -4 and y goes from 0 to the strip's -2.
  expectNear(box->obj().position(), {-4, -2, 0});
}

}  // namespace
