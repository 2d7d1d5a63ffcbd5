// Cupboards, curtains, the cell's gate, dispensers and instrument cradles on small rooms
// built in code: what can be taken out of a closed one, what comes home locked, which locks
// are held once the finger has gone, and when an instrument's tune is heard.
#include <unistd.h>

#include <filesystem>

#include "RoomFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/settings/Settings.h"
#include "game/activities/CellDoorHandler.h"
#include "game/activities/CurtainHandler.h"
#include "game/activities/ForHandlingLockerOnReset.h"
#include "game/activities/HandlingSoundsOfInstruments.h"
#include "game/activities/LockerObject.h"
#include "game/activities/ObjectGenerator.h"
#include "game/activities/StateChangerObject.h"
#include "game/flow/StoredSettings.h"

using namespace roomtest;
using game::CameraController;
using game::Interactable;
using game::ItemMover;
using game::PlacingObjectData;

namespace {

namespace fs = std::filesystem;

class ContainersTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    static int serial = 0;
    dir = fs::temp_directory_path() / ("bm-containers-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    bm::settings().setFolder(dir.string());
  }
  void TearDown() override {
    RoomFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A tap: down this frame, up the next.
  void tap(bm::Vec3 at) {
    press(at);
    release(at);
  }
  bool held(Interactable* it) const { return ItemMover::selectedItem == it->object(); }
  int timesPlayed(const std::string& clip) const {
    int n = 0;
    for (auto& p : bm::audio().played()) n += p.clip == clip;
    return n;
  }
  bool locksFree() const { return !ItemMover::stop && !CameraController::stop && !ItemMover::selectedItem; }

  // A cupboard at x = 0: a shelf with two points behind a door hinged at its left edge.
  struct Cupboard {
    PlacingObjectData* shelf;
    game::LockerObject* door;
    Interactable* cup;
  };
  Cupboard makeCupboard() {
    auto* shelf = makeArea("Shelf", {0, 0, 0}, {3, 1}, {{-0.8f, 0, 0}, {0.8f, 0, 0}});
    auto* cup = makeItem("Cup", {0, 0, 0}, 5, {1, 1}, shelf->point(0));
    cup->ChildOfPAO = true;
    allowArea(cup, shelf);
    auto* door = w().createObject("Door");
    door->setPosition({-1.5f, 0, 0});
    auto* box = door->addComponent<bm::BoxCollider2D>();
    box->size = {3, 2};
    box->offset = {1.5f, 0};
    auto* locker = door->addComponent<game::LockerObject>();
    locker->arrayOfAreaUnderConsidration = {bm::Ref<bm::Collider>(shelf->getComponent<bm::Collider>())};
    locker->rotationAngleY = 180;
    locker->openingSound = makeClip("open_creak");
    locker->closingSound = makeClip("close_clunk");
    return {shelf, locker, cup};
  }
  fs::path dir;
};

TEST_F(ContainersTest, NothingLeavesAClosedCupboardAndWhatComesHomeToItIsLockedAgain) {
  begin();
  makeRoom();
  makeSoundManager();
  makeGround("Floor", {0, -4, 0}, {10, 0.5f});  // nothing under the far right of the room
  auto c = makeCupboard();
  c.shelf->point(0)->addComponent<game::ForHandlingLockerOnReset>()->myLocker = c.door;
  end();
  seconds(1.2f);
  // Closed at the start, without its closing sound.
  EXPECT_EQ(c.door->CurrentState(), game::lockerState::close);
  EXPECT_EQ(timesPlayed("close_clunk"), 0);
  EXPECT_FALSE(c.shelf->getComponent<bm::Collider>()->enabled());

  // The cup is behind the door: a press on it opens the door instead of picking the cup.
  press({-0.8f, 0, 0});
  EXPECT_FALSE(held(c.cup));
  EXPECT_EQ(c.door->CurrentState(), game::lockerState::open);
  EXPECT_TRUE(CameraController::stop);
  release({-0.8f, 0, 0});
  EXPECT_FALSE(CameraController::stop);
  // Free only once the swing has ended.
  EXPECT_FALSE(c.cup->isAllowToDrag);
  seconds(1.1f);
  EXPECT_TRUE(c.cup->isAllowToDrag);
  EXPECT_TRUE(c.shelf->getComponent<bm::Collider>()->enabled());
  EXPECT_EQ(timesPlayed("open_creak"), 1);

  // Taken out, the door shut behind it, and let go high on the wall with no floor under:
  // it goes home, into the closed cupboard, and is locked there.
  press({-0.8f, 0, 0});
  ASSERT_TRUE(held(c.cup));
  c.door->CurrentState(game::lockerState::close);
  EXPECT_EQ(timesPlayed("close_clunk"), 1);
  moveTo({15, 3, 0});
  release({15, 3, 0});
  seconds(1.5f);
  EXPECT_EQ(c.cup->obj().parent(), c.shelf->point(0));
  EXPECT_FALSE(c.cup->isAllowToDrag);
  press({-0.8f, 0, 0});  // the door is in the way again: it opens, the cup stays
  EXPECT_FALSE(held(c.cup));
  release({-0.8f, 0, 0});
  seconds(3.2f);
  EXPECT_TRUE(locksFree());
}

TEST_F(ContainersTest, ATapDuringASwingChangesNothingButHoldsTheCameraUntilTheFingerLifts) {
  begin();
  makeRoom();
  auto c = makeCupboard();
  end();
  seconds(1.2f);
  tap({-1, 0.5f, 0});
  ASSERT_TRUE(c.door->isSwinging());  // just begun: the door still covers the shelf
  press({-1, 0.5f, 0});
  EXPECT_EQ(c.door->CurrentState(), game::lockerState::open);
  EXPECT_TRUE(CameraController::stop);
  release({-1, 0.5f, 0});
  EXPECT_FALSE(CameraController::stop);
  seconds(1.0f);
  EXPECT_NEAR(c.door->obj().localEulerAngles().y, 180, 0.5f);
  EXPECT_TRUE(c.cup->isAllowToDrag);
}

// A hatch that swaps pictures and hides its shelf while shut; a tap beside it is nobody's.
TEST_F(ContainersTest, APictureHatchHidesItsShelfWhenShutAndIgnoresTapsBesideIt) {
  begin();
  makeRoom();
  auto* shelf = makeArea("Shelf", {0, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* jar = makeItem("Jar", {0, 0, 0}, 5, {1, 1}, shelf->point(0));
  jar->ChildOfPAO = true;
  auto picture = [&](const char* name, bm::Vec3 at) {
    auto* o = w().createObject(name);
    o->setPosition(at);
    o->addComponent<bm::SpriteRenderer>()->sprite = makeSprite(name, 3, 2);
    return o;
  };
  auto* shut = picture("Shut", {0, 0, 0});
  auto* open = picture("Open", {-3, 0, 0});
  auto* hatch = w().createObject("Hatch")->addComponent<game::LockerObject>();
  hatch->isAngleBased = false;
  hatch->isToHideAlsoWhenClosed = true;
  hatch->CloseStateImage = shut;
  hatch->OpenStateImage = {open};
  hatch->arrayOfAreaUnderConsidration = {bm::Ref<bm::Collider>(shelf->getComponent<bm::Collider>())};
  end();
  EXPECT_FALSE(shelf->obj().activeSelf());
  EXPECT_FALSE(jar->obj().activeInHierarchy());
  EXPECT_FALSE(open->activeSelf());

  press({6, 3, 0});  // empty wall
  EXPECT_FALSE(ItemMover::stop);
  release({6, 3, 0});
  EXPECT_EQ(hatch->CurrentState(), game::lockerState::close);

  tap({0.5f, 0.5f, 0});
  seconds(0.2f);
  EXPECT_EQ(hatch->CurrentState(), game::lockerState::open);
  EXPECT_TRUE(shelf->obj().activeSelf());
  EXPECT_TRUE(open->activeSelf());
  EXPECT_FALSE(shut->activeSelf());
  EXPECT_TRUE(jar->isAllowToDrag);
  tap({-3, 0.5f, 0});  // the open picture closes it again
  EXPECT_EQ(hatch->CurrentState(), game::lockerState::close);
  EXPECT_FALSE(jar->obj().activeInHierarchy());
  EXPECT_TRUE(locksFree());

  // Opened and shut again before it has finished opening: nothing comes free behind it.
  tap({0.5f, 0.5f, 0});
  tap({-3, 0.5f, 0});
  seconds(0.5f);
  EXPECT_EQ(hatch->CurrentState(), game::lockerState::close);
  EXPECT_TRUE(shut->activeSelf());
  EXPECT_FALSE(shelf->obj().activeSelf());
  EXPECT_FALSE(jar->isAllowToDrag);
  EXPECT_TRUE(locksFree());
}

TEST_F(ContainersTest, ACurtainPressedAndDraggedHalfwaySettlesOpenWithEveryLockFree) {
  begin();
  makeRoom();
  auto* sill = makeArea("Sill", {0, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* plant = makeItem("Plant", {0, 0, 0}, 5, {1, 1}, sill->point(0));
  plant->ChildOfPAO = true;
  auto clip = [](const char* name, float x) {
    auto c = std::make_shared<bm::AnimationClip>();
    c->name = name;
    c->length = 0.5f;
    bm::AnimTrack t;
    t.property = bm::AnimProperty::Scale;
    bm::AnimKey a, b;
    a.t = 0;
    a.v = {x < 1 ? 1.0f : 0.4f, 1, 1, 0};
    a.count = 2;
    b.t = 0.5f;
    b.v = {x, 1, 1, 0};
    b.count = 2;
    t.keys = {a, b};
    c->tracks = {t};
    return bm::AnimationClipPtr(c);
  };
  auto openClip = clip("drape_open", 0.4f), closeClip = clip("drape_close", 1.0f);
  auto* drape = w().createObject("Drape");
  drape->setPosition({-2, 0, 0});
  drape->setLocalScale({0.4f, 1, 1});  // laid out drawn back
  drape->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("drape", 4, 3, {0, 0.5f});
  drape->addComponent<bm::Animator>()->clips = {closeClip, openClip};
  auto* curtain = w().createObject("Curtain")->addComponent<game::CurtainHandler>();
  curtain->CurtainObject = drape;
  curtain->OpenClip = openClip;
  curtain->CloseClip = closeClip;
  curtain->arrayOfAreaUnderConsidration = {bm::Ref<bm::Collider>(sill->getComponent<bm::Collider>())};
  end();
  seconds(0.6f);
  EXPECT_EQ(curtain->CurrentState(), game::curtainState::close);
  EXPECT_FALSE(plant->isAllowToDrag);

  press({1, 0, 0});
  EXPECT_TRUE(ItemMover::stop);
  moveTo({3, 0.5f, 0});  // the finger wanders off halfway through
  EXPECT_NEAR(camera->position().x, 0, 1e-4f);  // the room did not pan under the curtain
  release({3, 0.5f, 0});
  seconds(0.8f);
  EXPECT_EQ(curtain->CurrentState(), game::curtainState::open);
  EXPECT_NEAR(drape->localScale().x, 0.4f, 1e-3f);
  EXPECT_TRUE(plant->isAllowToDrag);
  EXPECT_TRUE(locksFree());

  // Drawn, then opened and drawn again at once: the sill stays locked behind it.
  tap({-1.5f, 0, 0});
  seconds(0.8f);
  ASSERT_EQ(curtain->CurrentState(), game::curtainState::close);
  EXPECT_FALSE(plant->isAllowToDrag);
  tap({1, 0, 0});
  ASSERT_EQ(curtain->CurrentState(), game::curtainState::open);
  tap({-1.5f, 0, 0});
  seconds(0.8f);
  EXPECT_EQ(curtain->CurrentState(), game::curtainState::close);
  EXPECT_FALSE(plant->isAllowToDrag);
  EXPECT_TRUE(locksFree());
}

// The cell: two places inside behind the gate, a sofa outside.
TEST_F(ContainersTest, TheCellGateLocksOnlyWhatLiesBehindItAndWhatComesHomeToIt) {
  begin();
  makeRoom();
  makeGround("Floor", {4, -3, 0}, {4, 0.5f});  // only on the right
  auto* inside = makeArea("Inside", {-4, 0, 0}, {3, 1}, {{-0.8f, 0, 0}, {0.8f, 0, 0}});
  auto* teddy = makeItem("Teddy", {0, 0, 0}, 5, {1, 1}, inside->point(0));
  teddy->ChildOfPAO = true;
  auto* sofa = makeArea("Sofa", {4, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* cushion = makeItem("Cushion", {0, 0, 0}, 5, {1, 1}, sofa->point(0));
  cushion->ChildOfPAO = true;
  auto control = [&](const char* name) {
    auto* o = w().createObject(name);
    o->setPosition({-4, 2.5f, 0});
    o->addComponent<bm::BoxCollider2D>()->size = {1.6f, 1.6f};
    return bm::Ref<bm::Collider>(o->getComponent<bm::Collider>());
  };
  auto* cellObj = w().createObject("Cell");
  auto* gate = w().createObject("Gate", cellObj);
  auto* green = w().createObject("Green", cellObj);
  auto* red = w().createObject("Red", cellObj);
  auto* cell = cellObj->addComponent<game::CellDoorHandler>();
  cell->OpenState = control("OpenControl");
  cell->CloseState = control("CloseControl");
  cell->AreaToEffect = {bm::Ref<bm::Collider>(inside->getComponent<bm::Collider>())};
  cell->Gate = gate;
  cell->GreenLight = green;
  cell->Redight = red;
  cell->isOpen = true;
  end();
  seconds(0.6f);
  EXPECT_TRUE(teddy->isAllowToDrag);
  EXPECT_TRUE(green->activeSelf());

  tap({-4, 2.5f, 0});
  EXPECT_TRUE(cell->isWorking());
  EXPECT_FALSE(teddy->isAllowToDrag);  // locked before the gate moves
  EXPECT_TRUE(cushion->isAllowToDrag);
  EXPECT_FALSE(inside->getComponent<bm::Collider>()->enabled());
  EXPECT_TRUE(sofa->getComponent<bm::Collider>()->enabled());
  tap({-4, 2.5f, 0});  // mid-slide: nothing
  seconds(0.6f);
  EXPECT_NEAR(gate->localPosition().x, game::CellDoorHandler::kClosedX, 1e-3f);
  EXPECT_TRUE(red->activeSelf());
  EXPECT_FALSE(green->activeSelf());

  press({-4.8f, 0, 0});  // the teddy stays in
  EXPECT_FALSE(held(teddy));
  release({-4.8f, 0, 0});
  step(3);
  dragAndDrop({4, 0, 0}, {-3.2f, 0, 0});  // the cushion cannot be put in: it goes home
  EXPECT_EQ(cushion->obj().parent(), sofa->point(0));

  tap({-4, 2.5f, 0});
  step(3);
  EXPECT_FALSE(teddy->isAllowToDrag);  // only when the gate is fully open
  seconds(0.6f);
  EXPECT_TRUE(teddy->isAllowToDrag);
  EXPECT_TRUE(inside->getComponent<bm::Collider>()->enabled());
  EXPECT_TRUE(locksFree());

  // Taken out onto the floor, the gate shut, then let go where no floor is under it: it
  // goes home into the shut cell, and is locked there until the gate opens again.
  dragAndDrop({-4.8f, 0, 0}, {4, -3, 0});
  seconds(1);
  ASSERT_NE(teddy->obj().parent(), inside->point(0)) << "the teddy did not come out";
  tap({-4, 2.5f, 0});
  seconds(0.6f);
  ASSERT_TRUE(red->activeSelf()) << "the gate did not shut";
  dragAndDrop(teddy->obj().position(), {-8, 3, 0});
  seconds(1);
  EXPECT_EQ(teddy->obj().parent(), inside->point(0)) << "the teddy did not go home";
  EXPECT_FALSE(teddy->isAllowToDrag) << "the teddy can be taken out of the shut cell";
  press({-4.8f, 0, 0});
  EXPECT_FALSE(held(teddy));
  release({-4.8f, 0, 0});
  tap({-4, 2.5f, 0});
  seconds(0.6f);
  EXPECT_TRUE(teddy->isAllowToDrag) << "the open cell keeps the teddy locked";
  EXPECT_TRUE(locksFree());
}

// A basket that hands its fruit straight into the finger: a quick tap, and the finger is gone.
TEST_F(ContainersTest, AFruitHandedIntoAFingerThatLiftsAtOnceLeavesNoLockHeld) {
  begin();
  makeRoom();
  makeSoundManager();
  makeGround("Floor", {0, -3, 0});
  auto* basketObj = w().createObject("Basket");
  basketObj->setPosition({0, 0, -1});  // in front, so presses land on it
  basketObj->addComponent<bm::BoxCollider2D>()->size = {2, 2};
  std::vector<Interactable*> fruit;
  for (int i = 0; i < 2; ++i) {
    fruit.push_back(makeItem(named("Fruit", i), {0, 0, 0}, 5, {1, 1}, basketObj));
    fruit.back()->isAlreadyOnGround = true;
  }
  auto* basket = basketObj->addComponent<game::ObjectGenerator>();
  basket->arrayOfObjectsHolding = {fruit[0]->object(), fruit[1]->object()};
  basket->isObjectToHideAutoAtStart = true;
  basket->isObjectPickWhenClick = true;
  basket->tappingSound = makeClip("basket_rustle");
  end();
  EXPECT_FALSE(fruit[0]->obj().activeSelf());

  press({0.3f, 0.3f, 0});
  EXPECT_TRUE(held(fruit[0]));
  EXPECT_TRUE(fruit[0]->obj().activeSelf());
  release({0.3f, 0.3f, 0});
  seconds(1.0f);
  EXPECT_FALSE(ItemMover::selectedItem);
  EXPECT_NEAR(fruit[0]->obj().position().y, -3, 0.02f);  // fell to the floor
  EXPECT_TRUE(locksFree());

  // Handed out again and carried: the same press drags it.
  press({0.3f, 0.3f, 0});
  ASSERT_TRUE(held(fruit[1]));
  moveTo({5, 1, 0});
  EXPECT_NEAR(fruit[1]->obj().position().x, 5, 0.05f);
  release({5, 1, 0});
  seconds(1.0f);
  // The list wraps round: the first fruit comes back from the floor, under the finger.
  tap({0.3f, 0.3f, 0});
  seconds(1.0f);
  EXPECT_NEAR(fruit[0]->obj().position().x, 0.3f, 0.05f);
  EXPECT_EQ(timesPlayed("basket_rustle"), 3);
  EXPECT_TRUE(locksFree());
}

// Handed out before its first frame and let go where nothing takes it (below the floor), a
// fruit goes back into its basket, not to the basket's place counted from the room's origin.
TEST_F(ContainersTest, AFruitWithNowhereToGoReturnsIntoItsBasket) {
  begin();
  makeRoom();
  makeSoundManager();
  makeGround("Floor", {0, -3, 0});
  auto* basketObj = w().createObject("Basket");
  basketObj->setPosition({4, 0, -1});
  basketObj->addComponent<bm::BoxCollider2D>()->size = {2, 2};
  // The basket starts before its fruit, as a parent does in a room's file: it hides the
  // fruit before the fruit's own start.
  auto* basket = basketObj->addComponent<game::ObjectGenerator>();
  auto* fruit = makeItem("Fruit", {0, 0.5f, 0}, 5, {1, 1}, basketObj);
  fruit->isAlreadyOnGround = true;
  basket->arrayOfObjectsHolding = {fruit->object()};
  basket->isObjectToHideAutoAtStart = true;
  basket->isObjectPickWhenClick = true;
  end();

  press({4.3f, 0.3f, 0});
  ASSERT_TRUE(held(fruit));
  moveTo({4.3f, -4.5f, 0});
  release({4.3f, -4.5f, 0});
  seconds(1.0f);
  EXPECT_EQ(fruit->obj().parent(), basketObj);
  EXPECT_NEAR(fruit->obj().position().x, 4, 0.02f);
  EXPECT_NEAR(fruit->obj().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(locksFree());
}

TEST_F(ContainersTest, AStateChangerShowsItsLooksInTurn) {
  begin();
  makeRoom();
  makeSoundManager();
  auto* clock = w().createObject("Clock");
  clock->setPosition({0, 0, -1});
  auto* sr = clock->addComponent<bm::SpriteRenderer>();
  clock->addComponent<bm::BoxCollider2D>()->size = {2, 2};
  auto* sc = clock->addComponent<game::StateChangerObject>();
  sc->isSpriteBased = true;
  sc->arrayOfSpritesToChangeWith = {makeSprite("a", 1, 1), makeSprite("b", 1, 1), makeSprite("c", 1, 1)};
  end();
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    tap({0, 0, 0});
    seen += sr->sprite->name;
  }
  EXPECT_EQ(seen, "abca");
  EXPECT_TRUE(locksFree());
}

// A cradle whose tune plays all along, heard only while an instrument lies in it.
TEST_F(ContainersTest, AnInstrumentIsHeardOnlyInItsCradleAndOnlyWithTheMusicOn) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -3, 0});
  auto* stand = makeArea("Stand", {0, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* cradle = stand->point(0);
  auto* tune = cradle->addComponent<bm::AudioSource>();
  tune->clip = makeClip("guitar_tune", 8);
  tune->loop = true;
  cradle->addComponent<game::HandlingSoundsOfInstruments>();
  auto* guitar = makeItem("Guitar", {0, 0, 0}, 5, {1, 1}, cradle);
  guitar->ChildOfPAO = true;
  allowArea(guitar, stand);
  end();
  game::writeStoredSwitch(game::keys::Music, 1);
  step(2);
  EXPECT_TRUE(tune->isPlaying());
  EXPECT_FLOAT_EQ(tune->volume, 1);

  press({0, 0, 0});
  ASSERT_TRUE(held(guitar));
  step();
  EXPECT_FLOAT_EQ(tune->volume, 0);  // taken out: silent, though the tune keeps its place
  EXPECT_TRUE(tune->isPlaying());
  moveTo({0.1f, 0.1f, 0});
  release({0.1f, 0.1f, 0});
  seconds(0.5f);
  ASSERT_EQ(guitar->obj().parent(), cradle);
  EXPECT_FLOAT_EQ(tune->volume, 1);

  game::writeStoredSwitch(game::keys::Music, 0);  // the music switched off in the settings
  step();
  EXPECT_FLOAT_EQ(tune->volume, 0);
  game::writeStoredSwitch(game::keys::Music, 1);
  step();
  EXPECT_FLOAT_EQ(tune->volume, 1);
}

// A cradle that starts and stops its tune: put back with the music off, it stays quiet.
TEST_F(ContainersTest, ACradleThatStartsItsTuneStopsItWhenEmptiedAndStaysQuietWithMusicOff) {
  begin();
  makeRoom();
  auto* stand = makeArea("Stand", {0, 0, 0}, {3, 1}, {{0, 0, 0}});
  auto* cradle = stand->point(0);
  auto* tune = cradle->addComponent<bm::AudioSource>();
  tune->clip = makeClip("xylo_tune", 8);
  tune->loop = true;
  cradle->addComponent<game::HandlingSoundsOfInstruments>()->isPlayOnAwake = false;
  auto* xylo = makeItem("Xylophone", {0, 0, 0}, 5, {1, 1}, cradle);
  xylo->ChildOfPAO = true;
  allowArea(xylo, stand);
  end();
  step(2);
  EXPECT_FALSE(tune->isPlaying());  // the music setting was never switched on
  game::writeStoredSwitch(game::keys::Music, 1);
  step();
  EXPECT_TRUE(tune->isPlaying());
  press({0, 0, 0});
  step();
  EXPECT_FALSE(tune->isPlaying());
  game::writeStoredSwitch(game::keys::Music, 0);
  moveTo({0.1f, 0.1f, 0});
  release({0.1f, 0.1f, 0});
  seconds(0.5f);
  ASSERT_EQ(xylo->obj().parent(), cradle);
  EXPECT_FALSE(tune->isPlaying());
}

}  // namespace
