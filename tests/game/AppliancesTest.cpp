// The kitchen, garden and table appliances in small fixture rooms: the juice machine and its
// glasses, the garden patch with its tools, the can and the tap, the oven, the fireplace, the
// bubble machine, the paper and the jointed arm. Each case asserts where things ended, what
// is locked and what is full; the real rooms are played by the scenario tests.
#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/IKChain.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "game/activities/CollisionForJuiceMachine.h"
#include "game/activities/CollisionForWater.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/ForBaking.h"
#include "game/activities/ForBublleMachine.h"
#include "game/activities/ForFireArea.h"
#include "game/activities/ForPaperCollision.h"
#include "game/activities/HingeMachinesObjects.h"
#include "game/activities/JucierMachine.h"
#include "game/activities/LockerObject.h"
#include "game/activities/MudDigging.h"
#include "game/activities/SeedBag.h"
#include "game/activities/ShovalCollision.h"
#include "game/activities/WaterCan.h"
#include "game/activities/WaterCanFill.h"
#include "RoomFixture.h"

using namespace roomtest;
using namespace game;

namespace {

// Hangs a liquid picture under `parent`, drawn sliced so that its height can change by itself. The
// tests read `size.y` as the amount of liquid: `h` is the starting level, and the default 0 gives
// an empty vessel.
bm::SpriteRenderer* layer(bm::SceneObject* parent, const char* name, float h = 0) {
  auto* o = bm::world().createObject(name, parent);
  auto* sr = o->addComponent<bm::SpriteRenderer>();
  sr->sprite = makeSprite(name, 0.6f, 0.6f, {0.5f, 0});
  sr->drawMode = bm::SpriteRenderer::DrawMode::Sliced;
  sr->size = {0.6f, h};
  return sr;
}

// The box is a trigger, so what enters it is noticed without being blocked. It is centred on the
// object, so a size of {2, 2} reaches 1 to each side; the positions in the tests are worked out
// from that.
bm::Collider* trigger(bm::SceneObject* o, bm::Vec2 size) {
  auto* box = o->addComponent<bm::BoxCollider2D>();
  box->size = size;
  box->isTrigger = true;
  return box;
}

// ---------------------------------------------------------------- the juice machine
class JuiceTest : public RoomFixture {
 protected:
  // The machine at the origin (tap box 2 x 2), its fruit slot above it with a lid over the
  // slot, its jug slot at the right; a basket far left where the fruit starts; a glass.
  void build(bool withFruit, bool withJug) {
    // One call builds one complete room. A test that wants several variants has to tear the
    // fixture down and set it up again between calls, as the first juice test does.
    begin();
    makeRoom();
    makeSoundManager();
    makeGround("Ground", {0, -4, 0});
    auto* m = w().createObject("Machine");
    trigger(m, {2, 2});
    machine = m->addComponent<JucierMachine>();
    fruitArea = makeArea("FruitSlot", {0, 2, 0}, {1.6f, 1}, {{0, 0, 0}}, m);
    basket = makeArea("Basket", {-8, 0, 0}, {2, 1}, {{0, 0, 0}});
    auto* jugArea = makeArea("JugSlot", {4, 0, 0}, {2, 1}, {{0, 0, 0}});
    auto* lidObj = w().createObject("Lid", m);
    lid = lidObj->addComponent<LockerObject>();
    lid->isAngleBased = false;
    lid->isWorkingIndependently = false;
    // The lid is given the slot's collider as the area it governs, and the same lid is handed to
    // the machine as `Cap` further down, so machine and lid act on one and the same slot.
    lid->arrayOfAreaUnderConsidration.emplace_back(fruitArea->getComponent<bm::Collider>());
    fruit = makeItem("Fruit", {0, 0, 0}, 5, {1.6f, 1.6f}, basket->point(0));
    fruit->obj().setTag("Melon");
    // Set by hand because the fruit begins on a basket point without having been dropped there.
    // That basket point is also the home the juicing test expects it to return to.
    fruit->ChildOfPAO = true;
    allowArea(fruit, basket);
    allowArea(fruit, fruitArea);
    jug = makeItem("Jug", {0, 0, 0}, 5, {1.6f, 1.6f}, withJug ? jugArea->point(0) : nullptr);
    // Without a jug in the slot the item still exists, since the machine's fields point into it.
    // It is just kept at x = 10, well clear of the slot at x = 4.
    if (!withJug) jug->obj().setPosition({10, 0, 0});
    jug->ChildOfPAO = withJug;
    auto* pic = w().createObject("Picture", jug->object());
    juice = layer(pic, "Juice");
    auto* stream = w().createObject("Stream", pic);
    pouring = stream->addComponent<bm::ParticleSystem>();
    // Off at the start, so a playing stream can be put down to the machine and the spout and not
    // to the room having been loaded.
    pouring->playOnAwake = false;
    spout = w().createObject("Spout", jug->object());
    trigger(spout, {1, 1});
    spout->addComponent<CollisionForJuiceMachine>()->JM = machine;
    machine->myChild = jugArea->point(0);
    machine->JucierChild = fruitArea->point(0);
    machine->Cap = lid;
    machine->juiceLayer = juice->object();
    machine->JUG = pic;
    machine->JUGCollider = spout;
    // The three lists are parallel: one index picks the jug picture, the glass picture and the
    // stream colour. The red channel is 0.1 * k, so index 3 gives 0.3 and a wrong index shows up
    // as a different red.
    for (int k = 0; k < 5; ++k) {
      machine->jucieLayeimages.push_back(makeSprite(named("jug_juice", k), 0.6f, 0.6f, {0.5f, 0}));
      machine->jucieGlassLayerimages.push_back(makeSprite(named("glass_juice", k), 0.6f, 0.6f, {0.5f, 0}));
      machine->ParticleColor.push_back(bm::Color{0.1f * static_cast<float>(k), 0, 0, 1});
    }
    machine->pouring = pouring;
    auto* g = makeItem("Glass", {0, 0, 0}, 5, {1.6f, 1.6f});
    // The tag is set before the filling component is added, and the glass waits at x = 20, far
    // from the spout, so no pour can begin until a test brings it over.
    g->obj().setTag("Glass");
    g->obj().setPosition({20, 0, 0});
    glass = g->obj().addComponent<FillingGlass>();
    glass->MyFillingLayer = layer(g->object(), "GlassJuice");
    end();
    if (withFruit) {  // the fruit has been dropped in the open slot
      // The lid is opened and given 0.2 s before the fruit goes in, as it would be in play. It is
      // left open, so the juicing test can show that the machine shuts it.
      lid->CurrentState(lockerState::open);
      seconds(0.2f);
      fruit->obj().setParent(fruitArea->point(0), false);
      // The slot point is the fruit's new parent, so a zero local position puts the fruit exactly
      // on that point, wherever it stood in the basket.
      fruit->obj().setLocalPosition({0, 0, 0});
    }
    step();
  }

  JucierMachine* machine = nullptr;
  PlacingObjectData* fruitArea = nullptr;
  PlacingObjectData* basket = nullptr;
  LockerObject* lid = nullptr;
  Interactable* fruit = nullptr;
  Interactable* jug = nullptr;
  // The level in the jug: `size.y` runs from 0 up to `JucierMachine::kFullJug` and sinks again as
  // glasses are poured.
  bm::SpriteRenderer* juice = nullptr;
  bm::ParticleSystem* pouring = nullptr;
  bm::SceneObject* spout = nullptr;
  FillingGlass* glass = nullptr;
};

TEST_F(JuiceTest, TapWithoutAFruitOrWithoutTheJugOrWithJuiceLeftDoesNothing) {
  struct Case {
    bool fruit, jug, juiceLeft;
  };
  // Each case spoils one condition and keeps the other two right, so a failure points at one
  // check: no fruit in the slot, no jug in place, or juice still in the jug.
  for (Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "fruit " << c.fruit << " jug " << c.jug << " juice left " << c.juiceLeft);
    build(c.fruit, c.jug);
    // Just the flag is changed and the layer keeps its height of 0. That is why the juice height
    // can be expected to be 0 in all three cases.
    if (c.juiceLeft) machine->isEmpty = false;
    press({0, 0, 0});
    release({0, 0, 0});
    // A full run is over within 2.3 s in the next test, so after 2.5 s a run started by mistake
    // would have left its juice behind, even if `isJuicing()` were false again.
    seconds(2.5f);
    EXPECT_FALSE(machine->isJuicing());
    EXPECT_EQ(machine->isEmpty, !c.juiceLeft);
    EXPECT_FLOAT_EQ(juice->size.y, 0);
    EXPECT_TRUE(jug->isAllowToDrag);
    if (c.fruit) {
      EXPECT_EQ(fruit->obj().parent(), fruitArea->point(0)) << "the fruit stays in the slot";
    }
    // The room is rebuilt by hand for the next case. The loop ends on `SetUp`, which leaves a live
    // fixture for the framework's own `TearDown` after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(JuiceTest, JuicingLocksTheLidFruitAndJugThenMakesTheFruitsJuiceAndSendsItHome) {
  build(true, true);
  press({0, 0, 0});
  release({0, 0, 0});
  // One second is inside the run, so the locks can be seen while they hold. The wait further down
  // brings the total to 1.0 + 1.3 = 2.3 s, by which time the run is over.
  seconds(1.0f);
  EXPECT_TRUE(machine->isJuicing());
  EXPECT_EQ(lid->CurrentState(), lockerState::close);
  EXPECT_FALSE(lid->enabled()) << "the lid is deaf while juicing";
  EXPECT_FALSE(fruit->isAllowToDrag) << "the fruit cannot be taken out mid-juicing";
  EXPECT_FALSE(jug->isAllowToDrag);
  press({0, 0, 0});  // a second tap while juicing starts nothing new
  release({0, 0, 0});
  seconds(1.3f);
  EXPECT_FALSE(machine->isJuicing());
  EXPECT_FALSE(machine->isEmpty);
  // The fruit tagged Melon gives index 3 here. The jug picture and the stream colour are both
  // checked against that same index, so the three cannot drift apart unnoticed.
  EXPECT_EQ(machine->setLayer, 3);
  EXPECT_EQ(juice->sprite, machine->jucieLayeimages[3]);
  EXPECT_NEAR(juice->size.y, JucierMachine::kFullJug, 1e-4f);
  EXPECT_EQ(fruit->obj().parent(), basket->point(0)) << "the used fruit goes home";
  EXPECT_TRUE(jug->isAllowToDrag);
  EXPECT_TRUE(lid->enabled());
  EXPECT_EQ(pouring->startColor.r, machine->ParticleColor[3].r);
  // A static flag shared by the whole game: left set, it would outlast this machine's run and
  // affect the other items too.
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(JuiceTest, AFruitGoneMidJuicingLeavesNothingLockedOrStuck) {
  build(true, true);
  press({0, 0, 0});
  release({0, 0, 0});
  seconds(0.8f);
  ASSERT_TRUE(machine->isJuicing());
  // The fruit leaves the slot by another way (here: it is taken away whole).
  bm::world().destroy(fruit->object());
  // 0.8 + 1.5 = 2.3 s, the same span as an undisturbed run, so the machine has to finish on time
  // without its fruit. `fruit` dangles from here on, so the checks below look at the slot and not
  // at the item.
  seconds(1.5f);
  EXPECT_FALSE(machine->isJuicing());
  EXPECT_FALSE(machine->isEmpty) << "the juice was made from the fruit that went in";
  EXPECT_TRUE(jug->isAllowToDrag);
  EXPECT_TRUE(lid->enabled());
  // The machine's own box must be on again, or no later tap could reach it.
  EXPECT_TRUE(machine->getComponent<bm::Collider>()->enabled());
  EXPECT_EQ(fruitArea->point(0)->childCount(), 0);
}

TEST_F(JuiceTest, AGlassFilledByTwoPoursIsFullOnlyWhenItHoldsAGlassOfJuice) {
  build(true, true);
  press({0, 0, 0});
  release({0, 0, 0});
  seconds(2.3f);
  ASSERT_FALSE(machine->isEmpty);
  // The spout is switched on directly instead of dragging the jug. The jug therefore stays where
  // it is, and the position read below holds for both pours.
  spout->setActive(true);  // the jug is held
  auto* g = glass->object();
  const bm::Vec3 under = spout->position();
  // First pour: a second and a half, then the glass is taken away.
  g->setPosition(under);
  seconds(1.5f);
  const float first = glass->MyFillingLayer->size.y;
  // A window and not an exact value: the pour must have clearly begun after 1.5 s but still be
  // short of a full glass, so that the second pour has something to add.
  EXPECT_GT(first, 0.1f);
  EXPECT_LT(first, 0.2f);
  EXPECT_FALSE(glass->isFilled);
  g->setPosition({20, 0, 0});
  seconds(0.5f);
  EXPECT_FALSE(pouring->isPlaying()) << "the stream stops when the glass leaves";
  // Compared with the level read before the glass left: half a second away from the spout must add
  // nothing, and must not empty it either.
  EXPECT_NEAR(glass->MyFillingLayer->size.y, first, 1e-5f);
  // Second pour until it is full.
  g->setPosition(under);
  seconds(3.0f);
  EXPECT_TRUE(glass->isFilled);
  EXPECT_GE(glass->MyFillingLayer->size.y, FillingGlass::kFull);
  // Filling goes on in frame-sized steps, so the last one may carry the level a little past
  // `kFull`. The bound of 0.01 keeps that overshoot small.
  EXPECT_LT(glass->MyFillingLayer->size.y, FillingGlass::kFull + 0.01f);
  EXPECT_FALSE(pouring->isPlaying());
  // What left the jug went into the glass.
  EXPECT_NEAR(JucierMachine::kFullJug - juice->size.y, glass->MyFillingLayer->size.y, 0.01f);
  // A full glass going under the spout again does not start the stream.
  g->setPosition({20, 0, 0});
  // The glass has to be away for a while first, so that its return is a new arrival under the
  // spout and not a contact that simply went on.
  seconds(0.3f);
  g->setPosition(under);
  seconds(0.5f);
  EXPECT_FALSE(pouring->isPlaying());
  // Sent home, it is empty and can be filled again.
  g->getComponent<Interactable>()->ResetMe();
  // Resetting goes through the item, yet the filling state must follow: the flag, the level and
  // the visibility of the layer are all cleared by that one call.
  EXPECT_FALSE(glass->isFilled);
  EXPECT_FLOAT_EQ(glass->MyFillingLayer->size.y, 0);
  EXPECT_FALSE(glass->MyFillingLayer->enabled()) << "an empty glass shows no juice";
}

// ---------------------------------------------------------------- the garden
class GardenTest : public RoomFixture {
 protected:
  // A patch at (0, 0) with its three areas, a shovel at the left on the ground.
  void build(bool alreadyDug) {
    begin();
    makeRoom();
    makeSoundManager();
    ground = makeGround("Ground", {0, -1, 0}, {40, 1.5f});
    patch = w().createObject("Patch");
    patch->setTag("MudArea");
    trigger(patch, {2.2f, 1.2f});
    mud = patch->addComponent<MudDigging>();
    auto* flower = w().createObject("Flower", patch);
    // Scale 0 is a flower that has not grown. The watering tests read growth from
    // `localScale().x`.
    flower->setLocalScale({0, 0, 1});
    flower->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("flower", 1, 2, {0.5f, 0});
    // The order of creation matters. With the flower as child 0, these become Mound 1, Soil 2 and
    // Hole 3, and the digging test looks up the hole as `child(3)`. A new child has to go after
    // them.
    for (const char* n : {"Mound", "Soil", "Hole"}) {
      auto* pic = w().createObject(n, patch);
      pic->addComponent<bm::SpriteRenderer>()->sprite = makeSprite(n, 2, 0.6f);
      // Soil is the picture shown at first, even when the bed is built as already dug. The digging
      // test therefore checks the hole picture for the fresh bed alone.
      pic->setActive(std::string(n) == "Soil");
    }
    dig = makeArea("DigArea", {0, 0, 0}, {2, 1.2f}, {{0, 0, 0}}, patch);
    seed = makeArea("SeedArea", {0, 0, 0}, {2, 1.2f}, {{0, 0, 0}}, patch);
    cover = makeArea("AfterDigArea", {0, 0, 0}, {2, 1.2f}, {{0, 0, 0}}, patch);
    mud->DigArea = dig->getComponent<bm::BoxCollider2D>();
    mud->SeedArea = seed->getComponent<bm::BoxCollider2D>();
    mud->AfterDigArea = cover->getComponent<bm::BoxCollider2D>();
    mud->Flower = flower;
    mud->FlowerImage = {makeSprite("rose", 1, 2), makeSprite("sun", 1, 2)};
    // The three areas lie on top of each other, so the enabled collider decides what the patch
    // accepts: digging on a fresh bed, seeds on a dug one. The covering area starts off in both
    // cases.
    seed->getComponent<bm::Collider>()->setEnabled(alreadyDug);
    dig->getComponent<bm::Collider>()->setEnabled(!alreadyDug);
    cover->getComponent<bm::Collider>()->setEnabled(false);
    mud->isDigged = alreadyDug;
    shovel = makeItem("Shovel", {-5, -1, 0}, 20, {1.6f, 1.6f});
    shovel->isAlreadyOnGround = true;
    auto* earth = w().createObject("Earth", shovel->object());
    earth->addComponent<bm::SpriteRenderer>()->color = bm::Color{1, 1, 1, 0};
    // The shovel may go into the digging and covering areas but not into the seed area. On an
    // already dug bed the seed area alone is on, so nothing there takes the shovel.
    allowArea(shovel, dig);
    allowArea(shovel, cover);
    auto* sc = shovel->obj().addComponent<ShovalCollision>();
    sc->Shoval = shovel;
    end();
  }

  bm::SceneObject* ground = nullptr;
  bm::SceneObject* patch = nullptr;
  MudDigging* mud = nullptr;
  PlacingObjectData *dig = nullptr, *seed = nullptr, *cover = nullptr;
  Interactable* shovel = nullptr;
};

TEST_F(GardenTest, TheShovelDigsAFreshBedButAnAlreadyDugOneTakesNothing) {
  // Both beds are held to the same end state: a finished dig leaves a fresh bed just as the other
  // one started, and the drop on the dug bed must change none of it.
  for (bool alreadyDug : {false, true}) {
    SCOPED_TRACE(alreadyDug ? "already dug" : "fresh");
    build(alreadyDug);
    // The drop point is inside the digging area, which reaches from -0.6 to 0.6 in height, so on
    // the dug bed the shovel is turned away by the patch's state and not by a miss.
    dragAndDrop({-5, -0.8f, 0}, {0, 0.2f, 0});
    seconds(3.5f);
    EXPECT_TRUE(mud->isDigged);
    EXPECT_FALSE(mud->isSeeded);
    EXPECT_FALSE(mud->isReady);
    EXPECT_FALSE(dig->getComponent<bm::Collider>()->enabled());
    EXPECT_TRUE(seed->getComponent<bm::Collider>()->enabled()) << "only the seed area is on after a dig";
    EXPECT_FALSE(cover->getComponent<bm::Collider>()->enabled());
    EXPECT_TRUE(shovel->isAllowToDrag);
    // Asked of the root and not the parent, because the areas are children of the patch: a shovel
    // still sitting on an area point would have the patch as its root.
    EXPECT_FALSE(shovel->obj().root()->compareTag("MudArea")) << "the shovel is put down beside the patch, not in it";
    EXPECT_FALSE(shovel->ChildOfPAO) << "on the floor, it no longer counts as sitting in the patch";
    EXPECT_FALSE(ItemMover::stop);
    if (!alreadyDug) {
      EXPECT_TRUE(patch->child(3)->activeSelf()) << "the hole shows";
    }
    TearDown();
    SetUp();
  }
}

TEST_F(GardenTest, WateringBeforeTheSeedsAreCoveredGrowsNothingAndAfterItGrowsToFullSize) {
  build(true);
  auto* canObj = w().createObject("Can");
  canObj->setPosition({-6, 2, 0});
  auto* pic = w().createObject("Picture", canObj);
  auto* can = canObj->addComponent<WaterCan>();
  // Both layers start at their full heights, so the can begins with `kBody + kTop` of water. The
  // pouring check below measures the loss from that sum.
  can->LowerLayer = layer(pic, "Lower", WaterCan::kBody);
  can->UpperLayer = layer(pic, "Upper", WaterCan::kTop);
  can->CanToRotate = pic;
  // The spout hangs on the can and not on the picture that tilts, so tilting does not swing its
  // trigger off the patch.
  auto* spoutObj = w().createObject("Spout", canObj);
  trigger(spoutObj, {1, 1});
  auto* spout = spoutObj->addComponent<CollisionForWater>();
  spout->WC = can;
  can->CFW = spout;
  // The can joins a room that is already running. Two frames pass while it is still clear of the
  // patch, so moving it in counts as an arrival.
  step(2);
  canObj->setPosition({0, 0.5f, 0});
  seconds(3.0f);
  // `IsEmpty` reads as true while the can is pouring out, not once it has run out: further down it
  // is false again with the water gone.
  EXPECT_TRUE(can->IsEmpty) << "the can pours over the patch";
  EXPECT_LT(can->water(), WaterCan::kBody + WaterCan::kTop - 0.2f);
  EXPECT_FLOAT_EQ(mud->Flower->localScale().x, 0) << "nothing grows before the seeds are covered";
  // Set by hand in place of sowing and covering. The can has not moved, so growth must begin under
  // a pour that is already going on.
  mud->isReady = true;
  seconds(3.0f);
  EXPECT_NEAR(mud->Flower->localScale().x, 0.3f, 0.02f);
  // The can runs dry and stops by itself; off the patch it is set upright.
  seconds(3.0f);
  EXPECT_FALSE(can->IsEmpty);
  EXPECT_LE(can->water(), 0.001f);
  canObj->setPosition({-6, 2, 0});
  seconds(1.0f);
  EXPECT_FALSE(spout->isTriggered);
  EXPECT_NEAR(pic->eulerAngles().z, 0, 0.5f);
}

TEST_F(GardenTest, TheTapFillsTheCanStandingUnderItAndNothingElse) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* tapObj = w().createObject("Tap");
  auto* handle = w().createObject("Handle", tapObj);
  handle->setPosition({0, 2, 0});
  trigger(handle, {1.5f, 1.5f});
  w().createObject("Water", handle);
  auto* place = w().createObject("Place", tapObj);
  auto* splash = w().createObject("Splash", tapObj);
  splash->setLocalScale({0, 0, 1});
  auto* canObj = w().createObject("Can");
  canObj->setPosition({5, 0, 0});
  auto* can = canObj->addComponent<WaterCan>();
  can->LowerLayer = layer(canObj, "Lower");
  can->UpperLayer = layer(canObj, "Upper");
  auto* bucket = w().createObject("Bucket");
  auto* tap = tapObj->addComponent<WaterCanFill>();
  tap->WaterCan = canObj;
  // What counts as standing under the tap is being a child of this object. That is why the test
  // changes parents to swap bucket and can.
  tap->CheckChildOf = place;
  tap->TapToPress = handle;
  tap->GroundSplash = splash;
  end();
  // The bucket comes first so that the place is occupied when the tap opens. A check for just any
  // child there would wrongly fill the can standing at x = 5.
  bucket->setParent(place);  // a bucket under the tap
  press({0, 2, 0});
  release({0, 2, 0});
  seconds(1.0f);
  ASSERT_TRUE(tap->isOn());
  EXPECT_FALSE(can->IsFilling) << "the can is not under the tap";
  EXPECT_FLOAT_EQ(can->water(), 0);
  bucket->setParent(nullptr);
  canObj->setParent(place);
  seconds(2.0f);
  EXPECT_TRUE(can->IsFilling);
  // 0.2 in 2 s, about 0.1 a second. The can arrived with the tap already running, so filling must
  // start without another tap on the handle.
  EXPECT_NEAR(can->water(), 0.2f, 0.02f);
  seconds(6.0f);
  EXPECT_FALSE(can->IsFilling) << "full";
  EXPECT_NEAR(can->LowerLayer->size.y, WaterCan::kBody, 0.01f);
  EXPECT_NEAR(can->UpperLayer->size.y, WaterCan::kTop, 0.01f);
  // The tap is still on although the can is full, and that water has to go somewhere: the splash,
  // at scale 0 until now, has grown.
  EXPECT_GT(splash->localScale().x, 0) << "the overflow spreads on the ground";
  press({0, 2, 0});
  release({0, 2, 0});
  // A generous wait: the puddle shrinks bit by bit after the tap is shut, and the check wants it
  // back at exactly 0.
  seconds(30.0f);
  EXPECT_FALSE(tap->isOn());
  EXPECT_FLOAT_EQ(splash->localScale().x, 0) << "the puddle dries up";
}

// ---------------------------------------------------------------- the oven
class OvenTest : public RoomFixture {
 protected:
  void SetUp() override {
    // The base fixture must be set up first, since everything below creates objects in its world.
    RoomFixture::SetUp();
    begin();
    makeRoom();
    makeSoundManager();
    auto* o = w().createObject("Oven");
    o->setPosition({0, 2, 0});
    trigger(o, {2.4f, 1.5f});
    oven = o->addComponent<ForBaking>();
    inside = makeArea("Inside", {0, -2, 0}, {2, 1}, {{0, 0, 0}});
    auto* d = w().createObject("Door");
    auto* closed = w().createObject("Closed", d);
    // Oven, closed door and open door sit at heights 2, 0 and -3, so a tap at each of those points
    // means one thing: bake, open or shut.
    closed->setPosition({0, 0, 0});
    closed->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("closed", 2, 1.5f);
    auto* open = w().createObject("Open", d);
    open->setPosition({0, -3, 0});
    open->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("open", 2, 1.5f);
    door = d->addComponent<LockerObject>();
    door->isAngleBased = false;
    door->CloseStateImage = closed;
    door->OpenStateImage = {open};
    door->arrayOfAreaUnderConsidration.emplace_back(inside->getComponent<bm::Collider>());
    food = makeItem("Pie", {0, 0, 0}, 5, {1.6f, 1.6f}, inside->point(0));
    food->ChildOfPAO = true;
    raw = food->getComponent<bm::SpriteRenderer>()->sprite;
    auto* glowObj = w().createObject("Glow", o);
    glow = glowObj->addComponent<bm::SpriteRenderer>();
    oven->OvenPlacingArea = inside->point(0);
    oven->ovenDoor = door;
    oven->Chicken = glow;
    oven->BakedChicken = makeSprite("chicken_baked", 1, 1);
    // Entry k of `rawLooks` turns into entry k of `bakedLooks`. `BakedChicken` is a different
    // sprite on purpose, so the test can tell the pie's own baked look from the general one.
    oven->rawLooks = {raw};
    oven->bakedLooks = {makeSprite("pie_baked", 1, 1)};
    end();
    step();
  }
  void tap(bm::Vec3 p) {
    press(p);
    release(p);
  }
  ForBaking* oven = nullptr;
  PlacingObjectData* inside = nullptr;
  LockerObject* door = nullptr;
  Interactable* food = nullptr;
  bm::Sprite raw;
  bm::SpriteRenderer* glow = nullptr;
};

TEST_F(OvenTest, DoorOpenedBeforeTheTapMeansNoBakingAndMidBakeTheDoorIsDeaf) {
  ASSERT_TRUE(oven->isReady()) << "food inside and the door shut";
  tap({0, 0, 0});  // the door opens early
  step(2);
  EXPECT_EQ(door->CurrentState(), lockerState::open);
  EXPECT_FALSE(oven->isReady());
  tap({0, 2, 0});
  // The full bake further down is over after 2.0 + 0.2 + 2.5 = 4.7 s, so 5 s would be enough for a
  // wrongly started one to finish and change the pie's sprite.
  seconds(5.0f);
  EXPECT_FALSE(oven->isBaking());
  EXPECT_EQ(food->getComponent<bm::SpriteRenderer>()->sprite, raw) << "nothing baked with the door open";
  // Shut again it is ready; the tap bakes, and a tap on the door meanwhile does nothing.
  tap({0, -3, 0});
  // Shutting takes time, and the oven is not ready before the door reports closed, so both are
  // asserted before the baking tap.
  seconds(1.2f);
  ASSERT_EQ(door->CurrentState(), lockerState::close);
  ASSERT_TRUE(oven->isReady());
  // Press and release are kept apart here to look at the state in between: items and camera are
  // held while the finger is on the oven and let go when it lifts, although the bake goes on.
  press({0, 2, 0});
  EXPECT_TRUE(ItemMover::stop);
  EXPECT_TRUE(CameraController::stop);
  release({0, 2, 0});
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(CameraController::stop);
  seconds(2.0f);
  EXPECT_TRUE(oven->isBaking());
  EXPECT_GT(glow->color.a, 0.4f);
  // A tap where the closed door is would normally open it, as the start of this test showed.
  // During the bake it must have no effect.
  tap({0, 0, 0});
  seconds(0.2f);
  EXPECT_EQ(door->CurrentState(), lockerState::close) << "the door is held shut while baking";
  EXPECT_FALSE(food->isAllowToDrag);
  seconds(2.5f);
  EXPECT_FALSE(oven->isBaking());
  EXPECT_EQ(food->getComponent<bm::SpriteRenderer>()->sprite, oven->bakedLooks[0]) << "the pie takes its own baked look";
  EXPECT_EQ(door->CurrentState(), lockerState::open) << "the door opens by itself";
  EXPECT_FLOAT_EQ(glow->color.a, 0);
  seconds(0.3f);
  EXPECT_TRUE(food->isAllowToDrag);
  EXPECT_TRUE(door->enabled());
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(CameraController::stop);
}

// The can carried low along the garden: its spout reaches the next patch while it still
// touches the one it leaves. It pours on the next patch all the same, and the flower there
// grows; only leaving the last patch under it sets the can upright.
TEST_F(GardenTest, TheCanCarriedFromOnePatchOntoTheNextKeepsPouringOnTheNext) {
  build(true);
  mud->isReady = true;
  auto* next = w().createObject("NextPatch");
  next->setTag("MudArea");
  next->setPosition({2.4f, 0, 0});  // 0.2 apart: a 1-wide spout spans the gap
  trigger(next, {2.2f, 1.2f});
  auto* nextMud = next->addComponent<MudDigging>();
  auto* nextFlower = w().createObject("Flower", next);
  nextFlower->setLocalScale({0, 0, 1});
  // This patch gets a flower but no digging areas: it is only watered here. With all three of its
  // flags set on the next line it is ready to grow straight away.
  nextMud->Flower = nextFlower;
  nextMud->isDigged = nextMud->isSeeded = nextMud->isReady = true;
  auto* canObj = w().createObject("Can");
  canObj->setPosition({-6, 2, 0});
  auto* pic = w().createObject("Picture", canObj);
  auto* can = canObj->addComponent<WaterCan>();
  can->LowerLayer = layer(pic, "Lower", WaterCan::kBody);
  can->UpperLayer = layer(pic, "Upper", WaterCan::kTop);
  can->CanToRotate = pic;
  auto* spoutObj = w().createObject("Spout", canObj);
  trigger(spoutObj, {1, 1});
  auto* spout = spoutObj->addComponent<CollisionForWater>();
  spout->WC = can;
  can->CFW = spout;
  step(2);
  canObj->setPosition({0, 0.5f, 0});
  seconds(1.0f);
  ASSERT_TRUE(can->IsEmpty) << "the can pours over the first patch";
  // Carried on a little at a time, as a finger does: over the gap it touches both patches.
  for (float x = 0; x <= 2.4f; x += 0.1f) {
    // The spout reaches 0.5 to each side, the first patch ends at 1.1 and the second begins at
    // 1.3. So it touches the second from about x = 0.8 and leaves the first at about x = 1.6. The
    // leaving comes after the arriving, and must not end the pour that now belongs to the second
    // patch.
    canObj->setPosition({x, 0.5f, 0});
    step();
  }
  seconds(1.5f);
  EXPECT_TRUE(spout->isTriggered) << "the spout is over the second patch";
  EXPECT_TRUE(can->IsEmpty) << "the can pours on the second patch";
  EXPECT_NEAR(pic->eulerAngles().z, 45, 0.5f) << "and stays tilted";
  // Read just before the can is moved away, with no frame in between, so the last check can demand
  // exactly this size.
  const float grown = nextFlower->localScale().x;
  EXPECT_GT(grown, 0.1f) << "the second patch's flower grows";
  // Off both patches: upright again, the pour over.
  canObj->setPosition({8, 2, 0});
  seconds(1.0f);
  EXPECT_FALSE(spout->isTriggered);
  EXPECT_FALSE(can->IsEmpty);
  EXPECT_NEAR(pic->eulerAngles().z, 0, 0.5f);
  EXPECT_FLOAT_EQ(nextFlower->localScale().x, grown) << "no more growth off the patch";
}

// ---------------------------------------------------------------- fire, bubbles, paper, arm
class SmallAppliancesTest : public RoomFixture {
 protected:
  // Builds a plain 1 x 1 box, not a trigger and not draggable. These tests set its position
  // directly, and the appliance has to react to the tag and the contact alone.
  bm::SceneObject* tagged(const char* name, const char* tag, bm::Vec3 at) {
    auto* o = w().createObject(name);
    o->setTag(tag);
    o->setPosition(at);
    auto* box = o->addComponent<bm::BoxCollider2D>();
    box->size = {1, 1};
    return o;
  }
};

TEST_F(SmallAppliancesTest, TheLighterLightsTheFireOnlyWithWoodOnAPlace) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* f = w().createObject("Fireplace");
  trigger(f, {2, 2});
  auto* place = w().createObject("WoodPlace", f);
  auto* fireObj = w().createObject("Fire", f);
  auto* fire = fireObj->addComponent<bm::ParticleSystem>();
  // With the fire off at load, `isPlaying()` can become true only through the fire area.
  fire->playOnAwake = false;
  auto* area = f->addComponent<ForFireArea>();
  area->checkForChild = {place};
  area->Fire = fire;
  auto* lighter = tagged("Lighter", "Lighter", {10, 0, 0});
  auto* log = w().createObject("Log");
  end();
  // Brings the lighter in for two frames and takes it out for two, so each call is a complete
  // visit and the next one a fresh arrival.
  auto touch = [&] {
    lighter->setPosition({0, 0, 0});
    step(2);
    lighter->setPosition({10, 0, 0});
    step(2);
  };
  touch();
  EXPECT_FALSE(fire->isPlaying()) << "no wood";
  // Wood laid and taken away again before the lighter comes: still no fire.
  log->setParent(place);
  // Three frames with the log in place let the fire area take note of the wood. The removal is
  // then a real change it has to follow, not something it never saw.
  step(3);
  log->setParent(nullptr);
  step(2);
  touch();
  EXPECT_FALSE(fire->isPlaying()) << "the wood was taken away";
  log->setParent(place);
  step(3);
  touch();
  EXPECT_TRUE(fire->isPlaying());
  EXPECT_EQ(log->parent(), place) << "the wood stays";
}

// The lighter let go low on the empty hearth lies on the floor still touching the fire area.
// Once a log is on, picking it up and bringing it to the logs lights the fire (it never left
// the area, so there is no new arrival to go by), and so does every later bring: one fire
// for each time it is brought, never a crackle on every frame it is held there.
TEST_F(SmallAppliancesTest, TheLighterLyingAtTheHearthLightsTheFireEachTimeItIsBroughtAgain) {
  begin();
  makeRoom();
  makeSoundManager();
  makeGround("Floor", {0, -1.2f, 0});
  auto* f = w().createObject("Fireplace");
  trigger(f, {2, 2});
  auto* place = w().createObject("WoodPlace", f);
  auto* fireObj = w().createObject("Fire", f);
  auto* fire = fireObj->addComponent<bm::ParticleSystem>();
  fire->playOnAwake = false;
  // A fire of one second that does not loop has time to end before the next bring, so a second
  // crackle means it was lit anew.
  fire->looping = false;
  fire->duration = 1;
  auto* area = f->addComponent<ForFireArea>();
  area->checkForChild = {place};
  area->Fire = fire;
  area->FireSound = makeClip("crackle");
  // On the floor, its top 0.3 inside the fire area.
  auto* lighter = makeItem("Lighter", {0.5f, -1.2f, 0}, 5, {1, 1});
  lighter->obj().setTag("Lighter");
  lighter->isAlreadyOnGround = true;
  auto* log = w().createObject("Log");
  end();
  // Counts over everything played since the test began, so the expected numbers add up: 0, then 1,
  // then 2.
  auto crackles = [] {
    int n = 0;
    for (const auto& p : bm::audio().played()) n += p.clip == "crackle";
    return n;
  };
  auto bring = [&] {  // from where it lies up to the logs, and let go there
    const bm::Vec3 at = lighter->obj().position();
    press(at);
    // Six moves of 0.2 lift it by 1.2, from -1.2 to the middle of the fire area at height 0. The
    // lighter touches the area all the way, so no new contact announces it.
    for (int k = 1; k <= 6; ++k) moveTo({at.x, at.y + 0.2f * static_cast<float>(k), 0});
    // Many frames go by with the lighter held at the logs. A fire lit per frame would push the
    // count far above one.
    seconds(1.0f);  // held at the logs a while
    release({at.x, at.y + 1.2f, 0});
    seconds(1.5f);  // falls back to the floor; the fire burns down
  };
  step(3);
  EXPECT_EQ(crackles(), 0) << "no wood, no fire";
  log->setParent(place);
  step(3);
  ASSERT_TRUE(area->canBurn());
  bring();
  EXPECT_EQ(crackles(), 1) << "brought to the logs from where it lay: the fire lights, once";
  // The second bring starts from this spot, so the lighter has to be back on the floor and still
  // touching the area, or it would be testing an ordinary arrival.
  EXPECT_NEAR(lighter->obj().position().y, -1.2f, 0.05f) << "let go, it lies touching the hearth again";
  bring();
  EXPECT_EQ(crackles(), 2) << "the wood stays: brought again, the fire lights again";
}

TEST_F(SmallAppliancesTest, BubblesTakeTheColourOfWhatGoesInAndOtherThingsChangeNothing) {
  begin();
  makeRoom();
  auto* m = w().createObject("Machine");
  trigger(m, {2, 2});
  auto* ps = m->addComponent<bm::ParticleSystem>();
  auto* b = m->addComponent<ForBublleMachine>();
  b->myBubbles = ps;
  b->BlueColor = {0, 0, 1, 1};
  b->RedColor = {1, 0, 0, 1};
  b->PurpleColor = {0.5f, 0, 0.5f, 1};
  b->GreenColor = {0, 1, 0, 1};
  auto* purple = tagged("Soap", "Purple", {10, 0, 0});
  auto* cup = tagged("Cup", "Untagged", {-10, 0, 0});
  end();
  purple->setPosition({0, 0, 0});
  step(2);
  // Purple is the one colour here with 0.5 in both red and blue, so these two channels are enough
  // to tell it from the other three.
  EXPECT_FLOAT_EQ(ps->startColor.r, 0.5f);
  EXPECT_FLOAT_EQ(ps->startColor.b, 0.5f);
  // The soap is still in the machine when the cup comes in, so the colour has to outlast a
  // newcomer whose tag stands for none.
  cup->setPosition({0, 0, 0});
  step(2);
  EXPECT_FLOAT_EQ(ps->startColor.r, 0.5f) << "an item of no colour leaves the bubbles as they were";
}

TEST_F(SmallAppliancesTest, ThePencilDrawsTheEraserWipesAndOnABlankSheetTheEraserOnlyPicksAnew) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* p = w().createObject("Paper");
  trigger(p, {2, 1.5f});
  auto* sr = p->addComponent<bm::SpriteRenderer>();
  sr->color = bm::Color{1, 1, 1, 0};
  auto* paper = p->addComponent<ForPaperCollision>();
  for (int i = 0; i < 4; ++i) paper->myChangingImages.push_back(makeSprite(named("picture", i), 1.5f, 1));
  auto* pencil = tagged("Pencil", "Pencile", {10, 0, 0});
  auto* eraser = tagged("Eraser", "Eraser", {-10, 0, 0});
  end();
  // True when the sheet holds one of its four pictures, even while it is invisible. Blankness is a
  // matter of `drawn()` and not of a missing sprite.
  auto isPicture = [&] {
    for (auto& s : paper->myChangingImages)
      if (s == sr->sprite) return true;
    return false;
  };
  EXPECT_TRUE(isPicture());
  // The eraser on the blank sheet: it stays blank, and a picture is always there to draw.
  eraser->setPosition({0, 0, 0});
  seconds(1.0f);
  EXPECT_FLOAT_EQ(paper->drawn(), 0);
  EXPECT_TRUE(isPicture());
  eraser->setPosition({-10, 0, 0});
  pencil->setPosition({0, 0, 0});
  seconds(2.0f);
  // Half drawn after 2 s makes 0.25 a second, so a whole picture takes 4 s. The further 2.5 s
  // bring the total to 4.5 s and leave some margin.
  EXPECT_NEAR(paper->drawn(), 0.5f, 0.03f);
  seconds(2.5f);
  EXPECT_FLOAT_EQ(paper->drawn(), 1);
  pencil->setPosition({10, 0, 0});
  eraser->setPosition({0, 0, 0});
  seconds(1.0f);
  // Wiping is twice as fast as drawing: 1 s takes the sheet from 1 to 0.5, and the remaining 1.5 s
  // are more than the second it still needs.
  EXPECT_NEAR(paper->drawn(), 0.5f, 0.03f);
  seconds(1.5f);
  EXPECT_FLOAT_EQ(paper->drawn(), 0);
  // Over a few wipes the sheet shows more than one picture.
  std::set<const bm::SpriteAsset*> seen;
  // The eraser is still lying on the blank sheet, where it keeps picking a new picture, so a dozen
  // frames are enough to see a change. The raw pointers serve only to tell the sprites apart.
  for (int i = 0; i < 12; ++i) {
    step();
    seen.insert(sr->sprite.get());
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(SmallAppliancesTest, TheJointedArmFollowsTheFingerAndItsHeadTurnsToTheFocus) {
  begin();
  makeRoom();
  auto* base = w().createObject("Arm1");
  auto* arm2 = w().createObject("Arm2", base);
  // Two links of length 2 give the arm a reach of 4. The finger ends at (2, 3), about 3.6 from the
  // base, so the head can really get there.
  arm2->setLocalPosition({0, 2, 0});
  auto* head = w().createObject("Head", arm2);
  head->setLocalPosition({0, 2, 0});
  auto* box = head->addComponent<bm::BoxCollider2D>();
  box->size = {1.6f, 1.6f};
  auto* target = w().createObject("Target");
  // The target starts exactly where the head is, so the arm is at rest before the press and any
  // movement comes from the drag.
  target->setPosition({0, 4, 0});
  auto* ik = head->addComponent<bm::IKChain>();
  ik->target = target;
  ik->chainLength = 2;
  auto* focus = w().createObject("Focus");
  focus->setPosition({-4, 4, 0});
  auto* hinge = head->addComponent<HingeMachinesObjects>();
  hinge->IK_CCD = target;
  hinge->focusPoint = focus;
  end();
  press({0, 4, 0});
  EXPECT_TRUE(CameraController::stop);
  // Thirty small moves along a straight line from (0, 4) to (2, 3), so the arm follows a drag and
  // not one jump.
  for (int i = 1; i <= 30; ++i) moveTo({2.0f * static_cast<float>(i) / 30, 4 - 1.0f * static_cast<float>(i) / 30, 0});
  seconds(0.5f);
  EXPECT_NEAR(target->position().x, 2, 0.02f);
  EXPECT_NEAR(target->position().y, 3, 0.02f);
  EXPECT_LT((head->position() - target->position()).length(), 0.05f) << "the arm reaches the finger";
  const bm::Vec3 d = focus->position() - head->position();
  // The angle from head to focus in degrees. With the head at (2, 3) and the focus at (-4, 4) the
  // offset is (-6, 1), which gives about 170.5.
  const float want = std::atan2(d.y, d.x) * 57.29578f;
  // `atan2` gives -180 to 180, so a negative result is raised by 360 to compare with the head's
  // angle. Taking the smaller of the gap and 360 minus the gap then handles the wrap: 359 against
  // 1 is a gap of 358, which counts as 2.
  float gap = std::fmod(std::abs(head->eulerAngles().z - (want < 0 ? want + 360 : want)), 360.0f);
  EXPECT_LT(std::min(gap, 360 - gap), 2.0f) << "the head looks at the focus";
  release({2, 3, 0});
  EXPECT_FALSE(CameraController::stop);
}

}  // namespace
