// The bedroom as authored: it loads, everything in it is where a child can reach it, and the
// main things a child does there work (a cup to a free spot on a shelf, a ball into the toy
// box, the duck into the bin and back, the tray carried with its cups, a reload keeps one
// tune).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Setup.h"
#include "HeadlessRunFixture.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/CharacterManager.h"
#include "game/core/BgSoundController.h"
#include "game/core/MainScript.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace {

namespace fs = std::filesystem;
using game::Interactable;
using game::ItemMover;

class BedRoomTest : public HeadlessRunFixture<> {
 protected:
  BedRoomTest() : HeadlessRunFixture("bedroom") {}
  void SetUp() override {
    HeadlessRunFixture::SetUp();
    if (!started()) return;
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow("BedRoomScene", errors)) << errors;
    step(2);
  }
  bm::SceneObject* find(const std::string& path) { return bm::world().findPath(path); }
  Interactable* item(const std::string& path) {
    auto* o = find(path);
    return o ? o->getComponent<Interactable>() : nullptr;
  }
  bm::Vec2 screenOf(bm::Vec3 w) {
    const bm::Vec3 s = bm::Camera::main()->worldToScreen({w.x, w.y, -10});
    return {s.x, s.y};
  }
  // A child's drag: down on `from`, a few moves, up at `to`, then time to settle.
  void drag(bm::Vec3 from, bm::Vec3 to) {
    auto& in = bm::input();
    in.touchDown(0, screenOf(from));
    step();
    for (int i = 1; i <= 5; ++i) {
      const float t = static_cast<float>(i) / 5;
      in.touchMove(0, screenOf(from + (to - from) * t));
      step();
    }
    in.touchUp(0, screenOf(to));
    step(60);
  }
  void panTo(float cameraX) {
    bm::Camera::main()->obj().setPosition({cameraX, 0, -10});
    step();
  }
  // A point on the item's body (its position is its foot).
  bm::Vec3 grip(Interactable* it) { return it->obj().position() + bm::Vec3(0, 0.3f, 0); }
};

TEST_F(BedRoomTest, EveryItemIsReachableAndKnowsItsAreas) {
  // The room's own things; what the wardrobe keeps behind its doors has tests of its own.
  std::vector<Interactable*> items;
  for (auto* it : bm::world().findObjectsOfType<Interactable>(true))
    if (it->object()->root()->name() != "Fittings") items.push_back(it);
  int characters = 0, clothes = 0, held = 0;
  auto* ms = game::MainScript::instance.get();
  ASSERT_NE(ms, nullptr);
  for (auto* it : items) {
    SCOPED_TRACE(it->object()->path());
    if (auto* c = it->object()->getComponent<game::CharacterManager>()) {
      // Characters wait in the closed panel: small, still, with voices to say when picked.
      ++characters;
      EXPECT_TRUE(c->isInCharacterBar);
      EXPECT_FALSE(c->isAllowToDrag);
      EXPECT_GE(c->CharacterVoices.size(), 3u);
      EXPECT_GE(c->arrayOfDress.size(), 3u);
      EXPECT_GE(c->arrayOfShoes.size(), 3u);
      EXPECT_FALSE(c->arrayOfAreasToCollideWith.empty());
      continue;
    }
    if (it->isClothItem()) ++clothes;
    if (it->object()->getComponentInParent<game::CharacterManager>()) {
      // Something a character holds from the start: in its hand, waiting in the panel.
      ++held;
      EXPECT_TRUE(it->ChildOfPAO);
      EXPECT_TRUE(it->isAllowToDrag);
      continue;
    }
    EXPECT_TRUE(it->isAllowToDrag);
    EXPECT_TRUE(it->tappingSound);
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty());
    for (auto& area : it->arrayOfAreasToCollideWith) {
      ASSERT_TRUE(area);
      EXPECT_NE(area->getComponent<game::PlacingObjectData>(), nullptr);
    }
    // Items that start on the floor were ordered among their neighbours; the others sit in
    // an area.
    if (it->isAlreadyOnGround)
      EXPECT_GE(it->GetLowesetSortingOrder(), ms->minimumSortingOrderForScene);
    else
      EXPECT_TRUE(it->ChildOfPAO);
    const bm::Vec3 p = it->obj().position();
    EXPECT_GT(p.x, -17.3f);
    EXPECT_LT(p.x, 17.3f);
  }
  EXPECT_GE(static_cast<int>(items.size()) - characters - clothes - held, 10);
  EXPECT_LE(static_cast<int>(items.size()) - characters - clothes - held, 15);
  EXPECT_GE(characters, 4);
  EXPECT_GE(clothes, 6);
  // The camera may show the whole room and no more.
  auto* cam = game::CameraController::instance.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(cam->minimum_CameraX, 0);
  EXPECT_GT(cam->maximum_CameraX, 0);
}

TEST_F(BedRoomTest, ACupGoesToTheFreeSpotOfTheShelf) {
  auto* cup = item("Furniture/Shelf1/Area/P1/Cup");
  ASSERT_NE(cup, nullptr);
  drag(grip(cup), {-2.0f, 1.9f, 0});
  EXPECT_EQ(cup->obj().parent(), find("Furniture/Shelf1/Area/P3"));
  EXPECT_TRUE(cup->ChildOfPAO);
  EXPECT_FALSE(ItemMover::stop);
  // The clock's spot is taken: a cup let go over it goes to the nearest free one.
  drag(grip(cup), {-3.1f, 1.9f, 0});
  EXPECT_EQ(cup->obj().parent(), find("Furniture/Shelf1/Area/P3"));
}

TEST_F(BedRoomTest, TheBallGoesInTheToyBoxAndTheTrayTravelsWithItsCups) {
  auto* ball = item("Floor/Ball");
  ASSERT_NE(ball, nullptr);
  drag(ball->obj().position(), {8.6f, -1.7f, 0});
  ASSERT_NE(ball->obj().parent(), nullptr);
  EXPECT_EQ(ball->obj().parent()->parent(), find("Furniture/ToyBox/Area"));

  auto* tray = item("Furniture/Table/Top/P2/Tray");
  ASSERT_NE(tray, nullptr);
  drag(tray->obj().position() + bm::Vec3(0, 0.2f, 0), {-6, -2.5f, 0});
  EXPECT_EQ(tray->obj().parent(), find("Floor"));
  EXPECT_FALSE(tray->ChildOfPAO);
  auto* cup = item("Floor/Tray/Top/P1/TrayCup");
  ASSERT_NE(cup, nullptr);
  EXPECT_NEAR(cup->obj().position().x, -6.55f, 1e-3f);
}

TEST_F(BedRoomTest, TheBinSendsTheDuckHome) {
  auto* duck = item("Floor/Duck");
  ASSERT_NE(duck, nullptr);
  const bm::Vec3 home = duck->obj().position();
  panTo(8.4f);
  drag(grip(duck), {15.8f, -1.5f, 0});
  EXPECT_EQ(duck->obj().parent(), find("Floor"));
  EXPECT_NEAR(duck->obj().position().x, home.x, 1e-3f);
  EXPECT_NEAR(duck->obj().position().y, home.y, 1e-3f);
  EXPECT_NEAR(duck->obj().localScale().x, 1.0f, 1e-3f);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(BedRoomTest, ReloadingTheRoomKeepsOneTune) {
  auto* music = game::BgSoundController::Instance();
  ASSERT_NE(music, nullptr);
  std::string errors;
  ASSERT_TRUE(bm::scenes().loadSceneNow("BedRoomScene", errors)) << errors;
  step(2);
  EXPECT_EQ(game::BgSoundController::Instance(), music);
  int copies = 0;
  for (auto& o : bm::world().objects())
    if (o->name() == "BgSound" && !o->isDestroying()) ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_NE(item("Furniture/Shelf1/Area/P1/Cup"), nullptr);
}

}  // namespace
