// Items: start state, order shifts, pick priority, the floor ordering pass and the choice of
// a free point in an area.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "game/world/InteractableEventHandler.h"
#include "game/world/PlacingObjectDataEventHandler.h"
#include "RoomFixture.h"

using namespace roomtest;
using game::Interactable;
using game::ItemMover;

namespace {

// Exercises items in small rooms that each test builds for itself. A test opens a batch, creates
// items, areas and sprites, and closes the batch so that the components start with their setup
// complete. It then calls an item's method or feeds a press, and reads back sorting orders,
// layers, sounds or animation states. Sorting is the main theme: an item's sprites move as one
// block, and the floor pass stacks such blocks without overlap. Hand state such as the selected
// item is static, so it is shared by all items in a test.
class InteractableTest : public RoomFixture {};

// Exposes the point choice, which only the drop rules of items call.
struct ProbeItem : Interactable {
  using Interactable::FindNearestAvailableChildPointInArea;
};

TEST_F(InteractableTest, StartStateIsCapturedAndTheItemJoinsTheItemLayer) {
  begin();
  makeRoom();
  auto* holder = w().createObject("Holder");
  auto* cup = makeItem("Cup", {1, 2, 0}, 6, {1, 1}, holder);
  cup->obj().setLocalScale({0.5f, 0.5f, 1});
  cup->obj().setLocalEulerAngles({0, 0, 30});
  // The item's own sprite has order 6 and this child 4, so the lowest and highest orders expected
  // below are 4 and 6.
  addChildSprite(cup->object(), 4);
  w().endBatch();
  // Position and scale are read before any frame runs, so they have to be captured by the time the
  // batch ends.
  expectNear(cup->originalPosition, {1, 2, 0});
  expectNear(cup->originalScale, {0.5f, 0.5f, 1});
  EXPECT_EQ(cup->obj().layer(), bm::Layers::index("InteractableObject"));
  step();
  EXPECT_NEAR(cup->originalRotation.eulerAngles().z, 30, 1e-3);
  EXPECT_EQ(cup->GetLowesetSortingOrder(), 4);
  EXPECT_EQ(cup->GetHighestSortingOrder(), 6);
}

TEST_F(InteractableTest, OrderShiftKeepsTheStackingAndMovesTheLowestToTheGivenOrder) {
  begin();
  makeRoom();
  auto* item = makeItem("Book", {0, 0, 0}, 7);
  addChildSprite(item->object(), 5);
  auto* hidden = addChildSprite(item->object(), 9);
  hidden->object()->setActive(false);  // inactive sprites move too
  end();
  // The shift is the target minus the lowest order: 20 - 5 = 15. Adding it to 7, 5 and 9 gives 22,
  // 20 and 24, so the gaps between the sprites survive.
  item->ChangeMySortingOrderAccordingToPlace(20, "Character_Layer");
  EXPECT_EQ(ordersOf(item->object()), (std::vector<int>{22, 20, 24}));
  for (auto* sr : item->obj().getComponentsInChildren<bm::SpriteRenderer>(true))
    EXPECT_EQ(sr->sortingLayerName, "Character_Layer");
}

TEST_F(InteractableTest, PlaceShiftLeavesTheHeldItemAloneGroundShiftDoesNot) {
  begin();
  makeRoom();
  auto* item = makeItem("Book", {0, 0, 0}, 5);
  addChildSprite(item->object(), 7);
  end();
  press({0, 0, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), item->object());
  // While the item is in the hand this call must change neither order nor layer, or the carried
  // item would leave the drag layer and could be drawn behind the room.
  item->ChangeMySortingOrderAccordingToPlace(20, "Default");
  EXPECT_EQ(ordersOf(item->object()), (std::vector<int>{5, 7}));
  EXPECT_EQ(item->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
  // The ground variant has no such exception. The lowest order 5 becomes 20, the shift of 15 takes
  // 7 to 22, and the drag layer is replaced.
  item->ChangeMySortingOrderAccordingToGround(20, "Default");
  EXPECT_EQ(ordersOf(item->object()), (std::vector<int>{20, 22}));
  EXPECT_EQ(item->getComponent<bm::SpriteRenderer>()->sortingLayerName, "Default");
}

TEST_F(InteractableTest, PickPriorityCountsOnlyVisibleSpritesOfTheItemItself) {
  begin();
  makeRoom();
  auto* tray = makeItem("Tray", {0, 0, 0}, 10, {2, 0.5f});
  addChildSprite(tray->object(), 12);
  addChildSprite(tray->object(), 40, 0.0f);  // invisible
  auto* area = makeArea("TrayTop", {0, 0.3f, 0}, {2, 0.3f}, {{0, 0, 0}}, tray->object());
  // The cup hangs below the tray in the hierarchy, through the area's point. A plain search of all
  // child sprites would therefore find its 30 and let the tray win a press meant for the cup.
  auto* cup = makeItem("Cup", {0, 0, 0}, 30, {0.5f, 0.5f}, area->point(0));
  end();
  // The cup standing on the tray and the invisible sparkle do not lift the tray.
  EXPECT_EQ(tray->GetHighestSortingOrderTapping(), 12);
  EXPECT_EQ(cup->GetHighestSortingOrderTapping(), 30);
}

// Floor items standing in an overlapping row.
TEST_F(InteractableTest, FloorOrderingDrawsHigherItemsFartherBack) {
  begin();
  makeRoom();
  auto* low1 = makeItem("Low1", {0, 1.0f, 0}, 0, {1, 1});
  addChildSprite(low1->object(), 3);
  auto* high = makeItem("High", {0.5f, 2.0f, 0}, 0, {1, 1.5f});
  addChildSprite(high->object(), 2);
  auto* low2 = makeItem("Low2", {0.9f, 1.0f, 0}, 0, {1, 1});
  end();
  // One call on a single item renumbers the whole overlapping row. Numbering starts at 10 with the
  // highest item, and each next item starts one above the last order used. High has 0 and 2 and
  // gets 10 and 12, Low1 has 0 and 3 and gets 13 and 16, and Low2 follows with 17.
  low1->ChangeMySortingOrderAccordingToWorld();
  EXPECT_TRUE(logged("here"));
  EXPECT_EQ(ordersOf(high->object()), (std::vector<int>{10, 12}));
  EXPECT_EQ(ordersOf(low1->object()), (std::vector<int>{13, 16}));  // first of the two at 1.0
  EXPECT_EQ(ordersOf(low2->object()), (std::vector<int>{17}));
}

TEST_F(InteractableTest, FloorOrderingSkipsSeatedAndHeldItems) {
  begin();
  makeRoom();
  auto* a = makeItem("A", {0, 1.0f, 0}, 0);
  auto* seated = makeItem("Seated", {0.4f, 3.0f, 0}, 77);
  seated->ChildOfPAO = true;
  auto* b = makeItem("B", {0.8f, 1.9f, 0}, 0);
  auto* held = makeItem("Held", {0.6f, 2.5f, 0}, 88);
  end();
  // The hand is set directly, without a press, so only the selection itself can exclude the item.
  // Seated and Held stand higher than A and B, so they would take the first numbers if they were
  // counted.
  ItemMover::selectedItem = held->object();
  a->ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(ordersOf(b->object()), (std::vector<int>{10}));
  EXPECT_EQ(ordersOf(a->object()), (std::vector<int>{11}));
  EXPECT_EQ(ordersOf(seated->object()), (std::vector<int>{77}));
  EXPECT_EQ(ordersOf(held->object()), (std::vector<int>{88}));
}

TEST_F(InteractableTest, FloorOrderingTakesWhatStandsStraightAboveToo) {
  begin();
  makeRoom();
  auto* a = makeItem("A", {0, -1, 0}, 0);
  auto* lamp = makeItem("Lamp", {0, 3, 0}, 0);  // not touching, but above
  lamp->ChildOfPAO = true;                        // the ray ignores this, the renumbering not
  auto* picture = makeItem("Picture", {0.2f, 2, 0}, 0);
  end();
  // The picture at height 2 is numbered first and gets 10, and A at -1 follows with 11. The lamp
  // is highest of all but keeps its 0, since an item marked ChildOfPAO takes its order from its
  // place and not from the floor.
  a->ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(ordersOf(picture->object()), (std::vector<int>{10}));
  EXPECT_EQ(ordersOf(a->object()), (std::vector<int>{11}));
  EXPECT_EQ(ordersOf(lamp->object()), (std::vector<int>{0}));
}

TEST_F(InteractableTest, ItemsStandingOnTheFloorAreOrderedAtSceneStart) {
  begin();
  makeRoom();
  auto* a = makeItem("A", {0, 1, 0}, 0);
  // With this flag the floor pass runs during scene start, so the test never calls it. B stands
  // higher at 1.8 and gets 10, and A gets 11.
  a->isAlreadyOnGround = true;
  auto* b = makeItem("B", {0.5f, 1.8f, 0}, 0);
  end();
  EXPECT_EQ(ordersOf(b->object()), (std::vector<int>{10}));
  EXPECT_EQ(ordersOf(a->object()), (std::vector<int>{11}));
}

struct PointCase {
  const char* what;
  std::vector<bm::Vec3> points;  // world positions of the points
  // Runs parallel to points: entry i tells who sits on point i.
  std::vector<int> takenBy;      // -1 free, 0 another item, 1 this item
  // Index into points, or -1 when no point is free.
  int expected;
};

TEST_F(InteractableTest, NearestFreePoint) {
  const PointCase cases[] = {
      {"nearest of three free points; ties keep the lower index",
       {{2, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}}, {-1, -1, -1}, 1},
      {"first point taken, nearest free one", {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}}, {0, -1, -1}, 2},
      {"every point taken", {{0, 0, 0}, {1, 0, 0}}, {0, 0}, -1},
      {"its own point wins over a nearer free one", {{0.1f, 0, 0}, {4, 0, 0}}, {-1, 1}, 1},
      {"a single free point", {{5, 0, 0}}, {-1}, 0},
  };
  // The engine is reset after each case, so a room, its items and its taken points never reach the
  // next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    makeRoom();
    auto* area = makeArea("Shelf", {0, 0, 0}, {12, 1});
    for (size_t i = 0; i < c.points.size(); ++i) {
      auto* pt = w().createObject(named("p", static_cast<int>(i)), area->object());
      // Points are placed by world position, and the item stands at the world origin, so a point's
      // distance is just its length. In the first case the distances are 2, 0.5 and 0.5, and the
      // tie goes to index 1.
      pt->setPosition(c.points[i]);
      area->arrayOfPoints.emplace_back(pt);
    }
    auto* item = makeItem<ProbeItem>("Cup", {0, 0, 0}, 5);
    allowArea(item, area);
    for (size_t i = 0; i < c.takenBy.size(); ++i) {
      bm::SceneObject* pt = area->point(i);
      if (c.takenBy[i] == 0) makeItem("Other", {0, 0, 0}, 5, {1, 1}, pt);
      if (c.takenBy[i] == 1) {
        // The item becomes a child of its point but is then moved back to the world origin. That
        // leaves its own point 4 away and the free one only 0.1 away, so the case shows ownership
        // beating distance.
        item->obj().setParent(pt, false);
        item->obj().setLocalPosition({0, 0, 0});
        item->obj().setPosition({0, 0, 0});
      }
    }
    end();
    EXPECT_EQ(item->FindNearestAvailableChildPointInArea(0), c.expected);
    bm::Engine::reset();
  }
}

TEST_F(InteractableTest, LoopingItemSoundsOnItsOwnChannel) {
  begin();
  makeRoom();
  auto* duck = makeItem("Duck", {0, 0, 0}, 5);
  duck->isLoopType = true;
  duck->ClipVolume = 0.3f;
  duck->arrayOfObjectPlacedSounds = {makeClip("squeak", 5)};
  end();
  auto* src = duck->myAudioSource.get();
  ASSERT_NE(src, nullptr);
  // The source is set up at start but silent: looping is on and the volume comes from ClipVolume,
  // while playback waits for PlayLoopSound.
  EXPECT_TRUE(src->loop);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->volume, 0.3f);
  duck->PlayLoopSound();
  EXPECT_TRUE(src->isPlaying());
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name, "squeak");
  duck->StopLoopSound();
  EXPECT_FALSE(src->isPlaying());
  // Stopping also drops the clip, so the source holds no sound until the next PlayLoopSound.
  EXPECT_FALSE(src->clip);
}

TEST_F(InteractableTest, HeldItemTiltsAndHumsAndSettlesWhenLetGo) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* loop = sound->obj().addComponent<bm::AudioSource>();
  loop->loop = true;
  // With automatic play off, a playing source after the press can only come from the pick.
  loop->playOnAwake = false;
  sound->loopSource = loop;
  makeGround("Floor", {0, -2, 0});
  auto* duck = makeItem("Duck", {0, -2, 0}, 5);
  duck->obj().setLocalEulerAngles({0, 0, 5});
  auto* fx = duck->obj().addComponent<game::InteractableEventHandler>();
  fx->rotationAngle = -15;
  fx->soundToPlay = makeClip("squeak", 2);
  end();
  press({0, -1.8f, 0});
  seconds(0.6f);
  // The tilt goes to the given angle and is not added to the starting one: -15 reads as 345,
  // whereas 5 - 15 would read as 350.
  EXPECT_NEAR(duck->obj().eulerAngles().z, 345, 0.1);
  EXPECT_TRUE(loop->isPlaying());
  release({0, -1.8f, 0});
  seconds(0.4f);
  // Letting go returns the item to the 5 degrees it started with, not to zero.
  EXPECT_NEAR(duck->obj().eulerAngles().z, 5, 0.1);
  EXPECT_FALSE(loop->isPlaying());
}

TEST_F(InteractableTest, CharacterPlaysTheInstrumentItsAreaHolds) {
  begin();
  makeRoom();
  auto* musician = w().createObject("Musician");
  auto* an = musician->addComponent<bm::Animator>();
  for (const char* name : {"Ideal Position", "PlayGuitar", "PlayBaja"}) {
    auto c = std::make_shared<bm::AnimationClip>();
    c->name = name;
    c->length = 1;
    c->loop = true;
    an->clips.push_back(c);
  }
  auto* hand = makeArea("Hand", {0, 0, 0}, {1, 1}, {{0, 0, 0}});
  hand->obj().addComponent<game::PlacingObjectDataEventHandler>()->character = musician;
  end();
  EXPECT_EQ(an->currentState(), "Ideal Position");
  // The choice goes by the name of the object on the point: Guitar leads to the state PlayGuitar.
  auto* guitar = w().createObject("Guitar", hand->point(0));
  step();
  EXPECT_EQ(an->currentState(), "PlayGuitar");
  w().destroy(guitar);
  step(2);
  EXPECT_EQ(an->currentState(), "Ideal Position");
  w().createObject("Teapot", hand->point(0));  // not an instrument
  // A state is started by hand so that interference would show. An object with no matching
  // animation must leave it running, not send the character back to the idle state.
  an->play("PlayBaja");
  step();
  EXPECT_EQ(an->currentState(), "PlayBaja");
}

}  // namespace
