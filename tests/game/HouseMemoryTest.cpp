// The house remembers: every room is found again as the child left it, after going to another
// room and after the game was closed and started again; the behaviours' own states come back
// with it; a damaged record starts its room fresh and is kept aside; tidying up the house puts
// every room back as it was laid out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "app/Headless.h"
#include "app/Setup.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RoomMemory.h"
#include "engine/tween/Tween.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/ForFireArea.h"
#include "game/activities/JucierMachine.h"
#include "game/activities/LockerObject.h"
#include "game/activities/MudDigging.h"
#include "game/characters/HandHeldItems.h"
#include "game/activities/SeedBag.h"
#include "game/characters/CharacterManager.h"
#include "game/flow/HouseMemory.h"
#include "game/props/HallFire.h"
#include "game/props/TvScript.h"
#include "game/world/CameraController.h"
#include "game/flow/RatePrompt.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace {

namespace fs = std::filesystem;
using game::Interactable;

const char* const kRooms[] = {"BedRoomScene", "OutDoorScene", "WashRoomScene", "HallScene", "DinningScene"};

// Where an item stands, named by the room's start names so it can be compared across runs.
struct Place {
  std::string parent;
  bm::Vec3 local;
  bool active = true;
  std::vector<int> orders;
};

class HouseMemoryTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    std::string tmpl = (fs::temp_directory_path() / "bm-house-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    start();
  }
  void TearDown() override {
    run_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // The game started with the house kept in dir_; stop() closes it (the room is written).
  void start() {
    bm::SetupOptions s;
    s.seed = 1;
    s.dataDir = dir_.string();
    run_.emplace(s, "house");
    ASSERT_TRUE(run_->ok());
    // Answered once: the rate prompt would hold the input after a few room changes.
    bm::settings().setInt(game::RatePrompt::kDoneKey, 1);
  }
  void restart() {
    run_.reset();
    start();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  void load(const std::string& room) {
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(room, errors)) << errors;
    step(3);
    ASSERT_TRUE(bm::roomMemory().remembering());
  }
  bm::SceneObject* startObject(const std::string& key) {
    for (auto& [k, o] : bm::roomMemory().startObjects())
      if (k == key) return o;
    return nullptr;
  }
  template <class T>
  T* comp(const std::string& key) {
    auto* o = startObject(key);
    return o ? o->getComponent<T>() : nullptr;
  }
  // Every item of the room (characters too) with its place.
  std::map<std::string, Place> places() {
    std::map<std::string, Place> out;
    std::map<const bm::SceneObject*, std::string> keys;
    for (auto& [k, o] : bm::roomMemory().startObjects()) keys[o] = k;
    for (auto& [k, o] : bm::roomMemory().startObjects()) {
      if (!o || o->isDestroying() || !o->getComponent<Interactable>()) continue;
      Place p;
      p.parent = o->parent() ? keys[o->parent()] : "(root)";
      p.local = o->localPosition();
      p.active = o->activeInHierarchy();
      for (auto* sr : o->getComponentsInChildren<bm::SpriteRenderer>(true)) p.orders.push_back(sr->sortingOrder);
      out[k] = p;
    }
    return out;
  }
  // `orders`: the floor's back-to-front order too (it follows from where every item stands).
  static void expectSame(const std::map<std::string, Place>& want, const std::map<std::string, Place>& got,
                         const std::string& when, bool orders = true) {
    ASSERT_EQ(want.size(), got.size()) << when << ": items were lost or doubled";
    for (auto& [k, w] : want) {
      SCOPED_TRACE(when + ": " + k);
      auto it = got.find(k);
      ASSERT_NE(it, got.end());
      EXPECT_EQ(it->second.parent, w.parent);
      EXPECT_LT(bm::Vec3::distance(it->second.local, w.local), 1e-3f);
      EXPECT_EQ(it->second.active, w.active);
      if (orders) {
        EXPECT_EQ(it->second.orders, w.orders);
      }
    }
  }
  bm::Vec2 screenOf(bm::Vec3 w) {
    const bm::Vec3 s = bm::Camera::main()->worldToScreen({w.x, w.y, -10});
    return {s.x, s.y};
  }
  void panTo(float x) {
    auto* cam = game::CameraController::instance.get();
    if (cam) x = std::min(std::max(x, cam->minimum_CameraX), cam->maximum_CameraX);
    bm::Camera::main()->obj().setPosition({x, 0, -10});
    step();
  }
  // A child's drag, from one world point to another on the screen now.
  void drag(bm::Vec3 from, bm::Vec3 to) {
    auto& in = bm::input();
    in.touchDown(0, screenOf(from));
    step();
    for (int i = 1; i <= 8; ++i) {
      in.touchMove(0, screenOf(from + (to - from) * (static_cast<float>(i) / 8)));
      step();
    }
    in.touchUp(0, screenOf(to));
    step(90);
  }
  // Carries things by finger until `moves` of them stand somewhere else than they started:
  // each one taken where it is drawn and let go over the floor a little aside.
  int moveThings(int moves) {
    int moved = 0;
    std::vector<std::string> keys;
    for (auto& [k, o] : bm::roomMemory().startObjects())
      if (auto* it = o ? o->getComponent<Interactable>() : nullptr;
          it && !it->isCharacterItem() && !o->getComponentInParent<game::CharacterManager>() && it->isAllowToDrag &&
          o->activeInHierarchy())
        keys.push_back(k);
    for (const std::string& k : keys) {
      if (moved >= moves) break;
      bm::SceneObject* o = startObject(k);
      auto* box = o ? o->getComponent<bm::Collider>() : nullptr;
      if (!box || !box->isActiveAndEnabled()) continue;
      const bm::Vec3 before = o->position();
      bm::SceneObject* parentBefore = o->parent();
      panTo(before.x);
      const bm::Vec3 grip = box->bounds().center;
      const bm::Vec3 to{grip.x + 1.8f, -3.4f, 0};
      const bm::Vec2 s0 = screenOf(grip), s1 = screenOf(to);
      if (s0.x < 5 || s0.x > 1275 || s0.y < 5 || s0.y > 715 || s1.x < 5 || s1.x > 1275) continue;
      drag(grip, to);
      if (o->parent() != parentBefore || bm::Vec3::distance(o->position(), before) > 0.5f) ++moved;
    }
    return moved;
  }

  fs::path dir_;
  std::optional<bm::HeadlessSession> run_;
};

// Move, leave, come back; move, close the game, start it again: the whole room is as it was
// left each time, every item in one place, none lost, none doubled.
TEST_F(HouseMemoryTest, EveryRoomIsFoundAsItWasLeftAfterAVisitElsewhereAndARestart) {
  for (const char* room : kRooms) {
    SCOPED_TRACE(room);
    ASSERT_NO_FATAL_FAILURE(load(room));
    const auto authored = places();
    EXPECT_GE(moveThings(3), 2) << "the finger moved almost nothing";
    const auto left = places();
    EXPECT_NE(std::distance(left.begin(), left.end()), 0);

    ASSERT_NO_FATAL_FAILURE(load(room == std::string("HallScene") ? "BedRoomScene" : "HallScene"));
    ASSERT_NO_FATAL_FAILURE(load(room));
    expectSame(left, places(), "back from another room");

    restart();
    ASSERT_NO_FATAL_FAILURE(load(room));
    expectSame(left, places(), "after a restart");
    // And the room's start is still the authored one: a reset takes an item home, not to
    // where the child last left it.
    bool anyMoved = false;
    for (auto& [k, p] : left)
      if (p.parent != authored.at(k).parent || bm::Vec3::distance(p.local, authored.at(k).local) > 1e-3f) anyMoved = true;
    EXPECT_TRUE(anyMoved);
  }
}

// Two runs of the headless runner on one data folder (--data): the first carries the bedroom's
// ball by finger to the floor aside, the second, a new start of the game, finds it there.
TEST_F(HouseMemoryTest, AHeadlessRunWithDataKeepsTheHouseForTheNext) {
  run_.reset();
  auto runScript = [this](const std::string& script) {
    start();
    const fs::path file = dir_ / "run.script";
    {
      std::ofstream f(file);
      f << script;
    }
    bm::HeadlessOptions h;
    h.scene = "BedRoomScene";
    h.frames = 180;
    h.scriptPath = file.string();
    h.limits.maxFrameSeconds = 60;
    h.limits.maxLoadSeconds = 60;
    std::ostringstream out;
    EXPECT_EQ(bm::runHeadless(h, out), 0);
    run_.reset();  // the game closes: the room is written
    std::vector<nlohmann::json> probes;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) probes.push_back(nlohmann::json::parse(l));
    return probes;
  };
  const auto first = runScript(
      "0.2 probe Floor/Ball\n"
      "0.5 drag world -5.2 -2.8 to world -1.6 -3.2 over 0.5\n"
      "2.5 probe Floor/Ball\n");
  ASSERT_EQ(first.size(), 2u);
  ASSERT_TRUE(first[0]["found"].get<bool>() && first[1]["found"].get<bool>());
  const auto before = first[0]["position"], after = first[1]["position"];
  ASSERT_GT(std::fabs(after[0].get<float>() - before[0].get<float>()), 1.0f) << "the finger did not carry the ball";
  const auto second = runScript("0.2 probe Floor/Ball\n");
  ASSERT_EQ(second.size(), 1u);
  ASSERT_TRUE(second[0]["found"].get<bool>());
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(second[0]["position"][i].get<float>(), after[i].get<float>(), 1e-3f);
  EXPECT_EQ(second[0]["sprites"], first[1]["sprites"]) << "its place among the floor's things";
  start();  // for TearDown
}

// A character taken out of the panel stays in its room, where it was left, dressed as it was;
// the other rooms' panels still hold their own characters.
TEST_F(HouseMemoryTest, ACharacterLeftInTheRoomStaysThereAndNoOtherRoomGetsIt) {
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  auto* ghost = comp<game::CharacterManager>("Main Camera/CharacterPanel/P1/Ghost");
  auto* bed = startObject("Furniture/Bed/Area");
  ASSERT_NE(ghost, nullptr);
  ASSERT_NE(bed, nullptr);
  // Out of the panel onto the bed, in a new dress (as the panel and a garment would leave it).
  ghost->obj().setParent(bed, true);
  ghost->obj().setPosition(bed->position());
  ghost->isInCharacterBar = false;
  ghost->ChangeMyDressTo(1);
  step(30);
  const auto left = places();
  const int dress = ghost->currentDressNumber;
  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  auto* yardGhost = comp<game::CharacterManager>("Main Camera/CharacterPanel/P1/Ghost");
  ASSERT_NE(yardGhost, nullptr);
  EXPECT_TRUE(yardGhost->isInCharacterBar) << "the yard's own ghost left its panel";
  restart();
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  expectSame(left, places(), "after a restart");
  ghost = comp<game::CharacterManager>("Main Camera/CharacterPanel/P1/Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->isInCharacterBar);
  EXPECT_EQ(ghost->obj().parent(), startObject("Furniture/Bed/Area"));
  EXPECT_EQ(ghost->currentDressNumber, dress);
  for (size_t i = 0; i < ghost->arrayOfDress.size(); ++i)
    if (auto* d = ghost->arrayOfDress[i].get()) {
      EXPECT_EQ(d->activeSelf(), static_cast<int>(i) == dress) << i;
    }
}

// A character seated on a place comes back seated, knowing it sits in a place (the floor
// rules tell a seated character from a floating one by it).
TEST_F(HouseMemoryTest, ASeatedCharacterComesBackSeatedOnItsPlace) {
  ASSERT_NO_FATAL_FAILURE(load("DinningScene"));
  auto* mummy = comp<game::CharacterManager>("Main Camera/CharacterPanel/P4/Mummy");
  auto* seat = startObject("CharacterPlaces/ChairLeftSeat/P1");
  ASSERT_NE(mummy, nullptr);
  ASSERT_NE(seat, nullptr);
  mummy->obj().setParent(seat, false);
  mummy->obj().setLocalPosition({0, 0, 0});
  mummy->isInCharacterBar = false;
  mummy->ChildOfPAO = true;
  auto* chair = comp<game::PlacingObjectData>("CharacterPlaces/ChairLeftSeat");
  ASSERT_TRUE(chair && chair->clipToPlay);
  mummy->SetMyAnimationName(chair->clipToPlay);  // the pose the chair gives
  const std::string pose = chair->clipToPlay->name;
  step(30);
  // The characters wait shut away in the closed panel, not started, when the room is built:
  // the one the room puts back on its chair starts there, and from the room's first frame it
  // knows it sits on a place, out of the panel, in its seated pose (the rules about things at
  // rest look at that frame too when the room comes back after a quiet moment).
  std::string errors;
  ASSERT_TRUE(bm::scenes().loadSceneNow("DinningScene", errors)) << errors;  // the same room again
  step(1);
  ASSERT_TRUE(bm::roomMemory().remembering());
  mummy = comp<game::CharacterManager>("Main Camera/CharacterPanel/P4/Mummy");
  ASSERT_NE(mummy, nullptr);
  EXPECT_EQ(mummy->obj().parent(), startObject("CharacterPlaces/ChairLeftSeat/P1"));
  EXPECT_TRUE(mummy->ChildOfPAO) << "on the room's first frame, after it was loaded again over itself";
  EXPECT_FALSE(mummy->isInCharacterBar) << "on the room's first frame";
  auto* anim = mummy->getComponent<bm::Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->currentState(), pose) << "on the room's first frame";
  step(2);
  EXPECT_TRUE(mummy->ChildOfPAO) << "after the room was loaded again over itself";
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  ASSERT_NO_FATAL_FAILURE(load("DinningScene"));
  mummy = comp<game::CharacterManager>("Main Camera/CharacterPanel/P4/Mummy");
  ASSERT_NE(mummy, nullptr);
  EXPECT_EQ(mummy->obj().parent(), startObject("CharacterPlaces/ChairLeftSeat/P1"));
  EXPECT_TRUE(mummy->ChildOfPAO);
  EXPECT_FALSE(mummy->isInCharacterBar);

}

// A room left while a thing is in the middle of a move that would leave it in the air (a
// seed bag stopped half-way through its pour over a patch): it comes back home, never
// floating where nothing holds it.
TEST_F(HouseMemoryTest, AThingLeftHangingInTheAirByAMoveComesBackHome) {
  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  auto* bag = startObject("Furniture/Bench/Area/P1/SeedBag");
  ASSERT_NE(bag, nullptr);
  const bm::Vec3 local = bag->localPosition();
  bag->setParent(nullptr, true);
  bm::tweens().move(bag, bag->position() + bm::Vec3(2, 3, 0), 5.0f);
  step(10);
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  bag = startObject("Furniture/Bench/Area/P1/SeedBag");
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->parent(), startObject("Furniture/Bench/Area/P1")) << "not back on the bench";
  EXPECT_LT(bm::Vec3::distance(bag->localPosition(), local), 1e-3f);
}

// A teapot on its way home to its tray when the room is left comes back on the tray, not
// where its flight had got to.
TEST_F(HouseMemoryTest, AHalfLeftFlyingHomeToItsTrayComesBackOnIt) {
  ASSERT_NO_FATAL_FAILURE(load("DinningScene"));
  bm::SceneObject* pot = startObject("TeaTime/Top/P1/TeaTray/Teapot");
  ASSERT_NE(pot, nullptr);
  auto* half = pot->getComponent<game::HandlingTwoItems>();
  ASSERT_NE(half, nullptr);
  const bm::Vec3 local = pot->localPosition();
  half->SetInHands();
  pot->setParent(nullptr, true);
  pot->setPosition(pot->position() + bm::Vec3(-6, -2, 0));
  half->BackToInitial();
  step(20);  // a third of the way
  ASSERT_GT(bm::Vec3::distance(pot->localPosition(), local), 1.0f);
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  ASSERT_NO_FATAL_FAILURE(load("DinningScene"));
  pot = startObject("TeaTime/Top/P1/TeaTray/Teapot");
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(pot->parent(), startObject("TeaTime/Top/P1/TeaTray")) << "not back on the tray";
  EXPECT_LT(bm::Vec3::distance(pot->localPosition(), local), 1e-3f);
}

// A seed bag let go on a dug patch tips over it and pours for a few seconds. A room left in
// the middle of the pour is kept as the pour ends: the patch sown with that bag's flower and
// ready for the shovel, the bag upright again, not tipped over the patch in mid-air.
TEST_F(HouseMemoryTest, ASeedBagLeftPouringIsKeptAsItsPourEnds) {
  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  auto* patch = comp<game::MudDigging>("GardenPatch2");
  bm::SceneObject* bag = startObject("Garden/SeedBagSun");
  ASSERT_TRUE(patch && patch->SeedArea && patch->DigArea && patch->AfterDigArea && patch->Flower);
  ASSERT_NE(bag, nullptr);
  auto* seeds = bag->getComponent<game::SeedBag>();
  ASSERT_NE(seeds, nullptr);
  ASSERT_LT(static_cast<size_t>(seeds->numberOfBag), patch->FlowerImage.size());
  const bm::Sprite flower = patch->FlowerImage[static_cast<size_t>(seeds->numberOfBag)];
  // Dug, as the shovel leaves it: only the seeds' area takes anything.
  patch->isDigged = true;
  patch->DigArea->setEnabled(false);
  patch->SeedArea->setEnabled(true);
  step();

  const bm::Vec3 grip = bag->getComponent<bm::Collider>()->bounds().center;
  const bm::Vec3 hole = patch->SeedArea->bounds().center;
  panTo((grip.x + hole.x) / 2);
  drag(grip, hole);  // and 1.5 s more: the bag is tipped over the hole, pouring
  ASSERT_TRUE(seeds->isWorking()) << "the bag is not pouring";
  ASSERT_GT(bm::Vec3::distance(bag->localPosition(), {0, 0, 0}), 0.5f) << "the bag is not tipped over the hole";

  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  patch = comp<game::MudDigging>("GardenPatch2");
  bag = startObject("Garden/SeedBagSun");
  ASSERT_TRUE(patch && bag);
  EXPECT_TRUE(patch->isSeeded);
  auto* picture = patch->Flower->getComponent<bm::SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->sprite, flower) << "the patch does not grow the bag's flower";
  EXPECT_FALSE(patch->SeedArea->enabled()) << "the sown patch still takes seeds";
  EXPECT_TRUE(patch->AfterDigArea->enabled()) << "the sown patch waits for no shovel";
  const float tilt = bag->eulerAngles().z;
  EXPECT_TRUE(std::fabs(tilt) < 1 || std::fabs(tilt - 360) < 1) << "the bag came back tipped over: " << tilt;
  if (bag->parent() && bag->parent()->parent() == patch->SeedArea->object()) {
    EXPECT_LT(bm::Vec3::distance(bag->localPosition(), {0, 0, 0}), 0.05f) << "the bag hangs beside the hole";
  }
}

// Each behaviour that keeps a state finds it again after the room was left and the game
// restarted, shown as it was (not half-way through its animation).
TEST_F(HouseMemoryTest, BehavioursFindTheirStatesAgain) {
  struct Case {
    const char* room;
    const char* what;
    std::function<void(HouseMemoryTest&)> change;
    std::function<void(HouseMemoryTest&)> expect;
  };
  const Case cases[] = {
      {"BedRoomScene", "a wardrobe door left open",
       [](HouseMemoryTest& t) {
         t.comp<game::LockerObject>("Fittings/LeftDoor")->CurrentState(game::lockerState::open);
         t.step(90);
       },
       [](HouseMemoryTest& t) {
         auto* l = t.comp<game::LockerObject>("Fittings/LeftDoor");
         ASSERT_NE(l, nullptr);
         EXPECT_EQ(l->CurrentState(), game::lockerState::open);
         t.step(90);  // the start's closing swing does not run it shut again
         EXPECT_NEAR(std::fabs(l->obj().localEulerAngles().y), std::fabs(l->rotationAngleY), 0.5f);
         EXPECT_FALSE(l->isSwinging());
       }},
      {"HallScene", "the hall's fire lit",
       [](HouseMemoryTest& t) {
         t.comp<game::HallFire>("Props/wood1")->onPointerDown();
         t.step(120);
       },
       [](HouseMemoryTest& t) {
         auto* f = t.comp<game::HallFire>("Props/wood1");
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->fireCount, 1);
         if (auto* flame = f->fireParticle1.get()) {
           EXPECT_LT(bm::Vec3::distance(flame->localScale(), f->litScale), 1e-3f);
         }
       }},
      {"HallScene", "the TV on",
       [](HouseMemoryTest& t) {
         t.comp<game::TvScript>("Props/TvScreen")->onPointerDown();
         t.step(30);  // left before its murmur began: it is on all the same
       },
       [](HouseMemoryTest& t) {
         auto* tv = t.comp<game::TvScript>("Props/TvScreen");
         ASSERT_NE(tv, nullptr);
         EXPECT_EQ(tv->count, 1);
         auto* o = tv->forChamgeObj.get();
         auto* sr = o ? o->getComponent<bm::SpriteRenderer>() : nullptr;
         if (sr) {
           EXPECT_EQ(sr->sprite, tv->picture1);
         }
       }},
      {"OutDoorScene", "a garden patch dug, seeded and half grown",
       [](HouseMemoryTest& t) {
         auto* m = bm::world().findObjectOfType<game::MudDigging>(true);
         m->isDigged = m->isSeeded = m->isReady = true;
         if (auto* f = m->Flower.get()) f->setLocalScale({0.5f, 0.5f, 1});
       },
       [](HouseMemoryTest& t) {
         auto* m = bm::world().findObjectOfType<game::MudDigging>(true);
         ASSERT_NE(m, nullptr);
         EXPECT_TRUE(m->isDigged && m->isSeeded && m->isReady);
         ASSERT_NE(m->Flower.get(), nullptr);
         EXPECT_NEAR(m->Flower->localScale().x, 0.5f, 0.05f);  // it grows again only under water
         (void)t;
       }},
      {"DinningScene", "a glass filled with grape juice and the jug full",
       [](HouseMemoryTest& t) {
         auto* g = t.comp<game::FillingGlass>("Furniture/Table/Left/P1/Glass");
         g->FillMe();
         g->isFilled = true;
         if (auto* sr = g->MyFillingLayer.get()) sr->size.y = game::FillingGlass::kFull;
         auto* j = bm::world().findObjectOfType<game::JucierMachine>(true);
         j->isEmpty = false;
         j->setLayer = 1;
       },
       [](HouseMemoryTest& t) {
         auto* g = t.comp<game::FillingGlass>("Furniture/Table/Left/P1/Glass");
         ASSERT_NE(g, nullptr);
         EXPECT_TRUE(g->isFilled);
         ASSERT_NE(g->MyFillingLayer.get(), nullptr);
         EXPECT_NEAR(g->MyFillingLayer->size.y, game::FillingGlass::kFull, 1e-4f);
         auto* j = bm::world().findObjectOfType<game::JucierMachine>(true);
         ASSERT_NE(j, nullptr);
         EXPECT_FALSE(j->isEmpty);
         EXPECT_EQ(j->setLayer, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + ": " + c.what);
    ASSERT_NO_FATAL_FAILURE(load(c.room));
    c.change(*this);
    ASSERT_NO_FATAL_FAILURE(load("WashRoomScene"));
    ASSERT_NO_FATAL_FAILURE(load(c.room));
    c.expect(*this);
    restart();
    ASSERT_NO_FATAL_FAILURE(load(c.room));
    c.expect(*this);
    game::TidyUpHouse tidy;  // the next case starts from a tidy house
    tidy.TidyUpTheHouse();
    step();
  }
}

// A dust patch rubbed away stays away when the room is entered again, and comes back later.
TEST_F(HouseMemoryTest, ARubbedAwayPatchStaysAwayThenComesBack) {
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  bm::SpriteRenderer* patch = nullptr;
  for (auto* r : bm::world().findObjectsOfType<bm::SpriteRenderer>(true))
    if (r->object()->name() == "DustParticle1" || r->object()->path().find("Dust") != std::string::npos) {
      patch = r;
      break;
    }
  if (!patch) GTEST_SKIP() << "the hall has no dust patch";
  const std::string path = patch->object()->path();
  patch->color.a = -0.01f;
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  auto* again = bm::world().findPath(path);
  ASSERT_NE(again, nullptr);
  EXPECT_LT(again->getComponent<bm::SpriteRenderer>()->color.a, 0);
  step(60 * 21);
  EXPECT_GE(again->getComponent<bm::SpriteRenderer>()->color.a, 1.0f) << "it never came back";
}

std::string damaged(std::string s, const std::string& how) {
  if (how == "a byte flipped") s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x20);
  if (how == "cut short") s.resize(s.size() * 2 / 3);
  if (how == "empty") s.clear();
  if (how == "too large") s.append(bm::RoomMemory::kMaxFileBytes, ' ');
  if (how == "an older version") s.replace(0, std::strlen(bm::RoomMemory::kHeader), "boomanor-room 0");
  if (how == "not ours at all") s.assign(40, 'G');
  return s;
}

// A damaged record of one room, whatever the damage, starts that room fresh, is kept aside
// and said once; the other rooms and the settings are untouched.
TEST_F(HouseMemoryTest, ADamagedRecordStartsItsRoomFreshAndIsKeptAside) {
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  const auto fresh = places();  // the bedroom as laid out
  ASSERT_GE(moveThings(1), 1);
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  ASSERT_GE(moveThings(1), 1);
  const auto hall = places();
  bm::settings().setInt("Music", 0);
  restart();
  const std::string bedFile = bm::roomMemory().filePath("BedRoomScene");
  std::string good;
  {
    std::ifstream f(bedFile, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    good = ss.str();
  }
  ASSERT_FALSE(good.empty());
  const char* const damages[] = {"a byte flipped", "cut short", "empty", "too large", "an older version",
                                  "not ours at all"};
  int n = 0;
  for (const char* what : damages) {
    SCOPED_TRACE(what);
    ++n;
    ASSERT_NO_FATAL_FAILURE(load("WashRoomScene"));
    {
      std::ofstream f(bedFile, std::ios::binary | std::ios::trunc);
      f << damaged(good, what);
    }
    ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
    expectSame(fresh, places(), "a damaged record");
    const std::string kept = bedFile + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
    EXPECT_TRUE(fs::exists(kept)) << kept;
    // The hall and the settings are untouched.
    ASSERT_NO_FATAL_FAILURE(load("HallScene"));
    expectSame(hall, places(), "the hall beside a damaged bedroom");
    EXPECT_EQ(bm::settings().getInt("Music", 1), 0);
  }
}

// Tidy up the house: every room as it was laid out, the one shown now included.
TEST_F(HouseMemoryTest, TidyingUpPutsEveryRoomBackAsLaidOut) {
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  const auto authoredBedroom = places();
  ASSERT_GE(moveThings(2), 1);
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  const auto authoredHall = places();
  ASSERT_GE(moveThings(2), 1);
  game::TidyUpHouse tidy;
  tidy.TidyUpTheHouse();
  step(3);  // the hall is built again at once
  expectSame(authoredHall, places(), "the room shown when tidied");
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  expectSame(authoredBedroom, places(), "another room");
  restart();
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  expectSame(authoredHall, places(), "after a restart");
}

// A record naming things the room no longer has (the content changed) skips them and puts
// back the rest.
TEST_F(HouseMemoryTest, ARecordNamingWhatTheRoomNoLongerHasSkipsIt) {
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  ASSERT_GE(moveThings(1), 1);
  const auto left = places();
  ASSERT_NO_FATAL_FAILURE(load("HallScene"));
  const std::string file = bm::roomMemory().filePath("BedRoomScene");
  std::string text;
  {
    std::ifstream f(file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    text = ss.str();
  }
  nlohmann::json body;
  std::string why;
  ASSERT_TRUE(bm::RoomMemory::parse(text, body, why)) << why;
  body["objects"]["Furniture/NoSuchShelf/Area/P1/NoSuchCup"] = {{"parent", "Furniture/Bed/Area"}, {"pos", {0, 0, 0}}};
  body["objects"]["Floor/Ball"]["components"]["NoSuchType"] = {{"fields", {{"x", 1}}}};
  body["objects"]["Floor/Duck"] = {{"parent", "Furniture/NoSuchTable"}, {"pos", {1, 2, 0}}};
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bm::RoomMemory::format(body);
  }
  ASSERT_NO_FATAL_FAILURE(load("BedRoomScene"));
  auto now = places();
  // The duck named a table that is gone: it stays where it was laid out; the rest is back.
  auto want = left;
  want.erase("Floor/Duck");
  now.erase("Floor/Duck");
  expectSame(want, now, "with unknown names in the record", false);
}

}  // namespace
