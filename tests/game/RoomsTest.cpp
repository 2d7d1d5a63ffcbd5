// Every room as authored, one table of rooms: it loads with the services a room needs (touch
// broadcast, sound, the hand, the camera, its own tune), is wider than the screen, holds at
// least ten things to carry, each with a pick sound, a placing sound wherever it lands and a
// pick box a small finger can hit, and the content check finds nothing to say about it. The
// activities are checked as the rooms hold them: every fruit, the glasses, the flowers.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "app/Setup.h"
#include "HeadlessRunFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/AttacherObjects.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/BgSoundController.h"
#include "game/activities/CurtainHandler.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/JucierMachine.h"
#include "game/activities/LockerObject.h"
#include "game/activities/MudDigging.h"
#include "game/activities/ObjectGenerator.h"
#include "game/activities/SeedBag.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace {

namespace fs = std::filesystem;
using game::Interactable;
using game::PlacingObjectData;

const char* const kRooms[] = {"BedRoomScene", "OutDoorScene", "WashRoomScene", "HallScene", "DinningScene"};

class RoomsTest : public HeadlessRunFixture<::testing::TestWithParam<const char*>> {
 protected:
  RoomsTest() : HeadlessRunFixture("rooms") {}
  void load(const char* room) {
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(room, errors)) << errors;
    for (int i = 0; i < 2; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  // The clip the room's music object plays.
  static std::string tuneOf() {
    bm::SceneObject* music = bm::world().find("BgSound");
    auto* src = music ? music->getComponent<bm::AudioSource>() : nullptr;
    return src && src->clip ? src->clip->name : "";
  }
};

TEST_P(RoomsTest, HasWhatARoomNeedsAndTenThingsToCarryThatSmallFingersCanTake) {
  ASSERT_NO_FATAL_FAILURE(load(GetParam()));
  EXPECT_EQ(bm::world().findObjectsOfType<game::MainScript>().size(), 1u);
  EXPECT_EQ(bm::world().findObjectsOfType<game::SoundManager>().size(), 1u);
  ASSERT_NE(game::SoundManager::instance.get(), nullptr);
  auto* mover = game::ItemMover::instance.get();
  ASSERT_NE(mover, nullptr);
  ASSERT_TRUE(mover->leftStop && mover->rightStop);
  auto* cam = game::CameraController::instance.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(cam->minimum_CameraX, cam->maximum_CameraX) << "the room is no wider than the screen";
  EXPECT_NE(game::BgSoundController::Instance(), nullptr);
  EXPECT_NE(tuneOf(), "") << "the room has no music";

  const auto items = bm::world().findObjectsOfType<Interactable>(true);
  EXPECT_GE(items.size(), 10u);
  auto* ms = game::MainScript::instance.get();
  ASSERT_NE(ms, nullptr);
  // What a dispenser keeps, and what lies in a shut cupboard or behind a drawn curtain, cannot
  // be taken until it is handed out or opened; everything else can.
  std::vector<const bm::SceneObject*> shutAway;
  for (auto* g : bm::world().findObjectsOfType<game::ObjectGenerator>(true))
    for (auto& o : g->arrayOfObjectsHolding) shutAway.push_back(o.get());
  auto behind = [&](const std::vector<bm::Ref<bm::Collider>>& areas) {
    for (auto& a : areas)
      if (a)
        for (auto* it : a->obj().getComponentsInChildren<Interactable>(true)) shutAway.push_back(it->object());
  };
  for (auto* l : bm::world().findObjectsOfType<game::LockerObject>(true))
    if (l->CurrentState() == game::lockerState::close) behind(l->arrayOfAreaUnderConsidration);
  for (auto* c : bm::world().findObjectsOfType<game::CurtainHandler>(true))
    if (c->CurrentState() == game::curtainState::close) behind(c->arrayOfAreaUnderConsidration);
  for (auto* it : items) {
    SCOPED_TRACE(it->object()->path());
    if (auto* c = it->object()->getComponent<game::CharacterManager>()) {
      // A character waits in the closed panel, small and still; the panel grows it to play
      // size, and at that size it is a big target.
      EXPECT_TRUE(c->isInCharacterBar);
      EXPECT_GE(c->CharacterVoices.size(), 3u) << "a character says one of three things when picked";
      auto* bar = game::CharacterBarController::instance.get();
      ASSERT_NE(bar, nullptr) << "characters without a panel";
      const bm::Bounds box = it->obj().getComponent<bm::Collider>()->bounds();
      const float grow = bar->CharacterScalingUpFactor / it->obj().localScale().x;
      EXPECT_GE(box.size().x * grow, bm::kMinTouchTarget);
      EXPECT_GE(box.size().y * grow, bm::kMinTouchTarget);
      continue;
    }
    // What a character holds from the start waits in the panel with it, at its size.
    float grow = 1;
    if (auto* holder = it->object()->getComponentInParent<game::CharacterManager>())
      if (auto* bar = game::CharacterBarController::instance.get()) grow = bar->CharacterScalingUpFactor / holder->obj().localScale().x;
    const bool shut = std::find(shutAway.begin(), shutAway.end(), it->object()) != shutAway.end();
    EXPECT_EQ(it->isAllowToDrag, !shut);
    EXPECT_TRUE(it->tappingSound) << "no sound when it is picked";
    ASSERT_FALSE(it->arrayOfAreasToCollideWith.empty());
    for (auto& area : it->arrayOfAreasToCollideWith) {
      ASSERT_TRUE(area);
      auto* P = area->getComponent<PlacingObjectData>();
      ASSERT_NE(P, nullptr) << area->object()->path() << " is not a placing area";
      EXPECT_TRUE(area->isTrigger) << area->object()->path();
      EXPECT_TRUE(!P->arrayOfObjectPlacedSounds.empty() || !it->arrayOfObjectPlacedSounds.empty())
          << "silent when set down in " << area->object()->path();
    }
    const bm::Bounds box = it->obj().getComponent<bm::Collider>()->bounds();
    EXPECT_GE(box.size().x * grow, bm::kMinTouchTarget);
    EXPECT_GE(box.size().y * grow, bm::kMinTouchTarget);
    // The pick box covers the picture, so a press anywhere on the thing takes it.
    auto* sr = it->obj().getComponent<bm::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    const bm::Bounds pic = sr->bounds();
    EXPECT_LE(box.min().x, pic.min().x + 0.01f);
    EXPECT_LE(box.min().y, pic.min().y + 0.01f);
    EXPECT_GE(box.max().x, pic.max().x - 0.01f);
    EXPECT_GE(box.max().y, pic.max().y - 0.01f);
    if (auto* tethered = dynamic_cast<game::AttacherObjects*>(it)) {
      // A thing on a string floats where it is tied: it needs its tie, its knot and a string.
      EXPECT_TRUE(tethered->startingStaticPoint) << "tied to nothing";
      EXPECT_TRUE(tethered->endingMovingPoint) << "no knot for its string";
      EXPECT_NE(tethered->thread(), nullptr) << "no string";
    } else if (it->isAlreadyOnGround) {
      EXPECT_GE(it->GetLowesetSortingOrder(), ms->minimumSortingOrderForScene);
    } else {
      EXPECT_TRUE(it->ChildOfPAO);
    }
    const bm::Vec3 p = it->obj().position();
    EXPECT_GE(p.x, mover->leftStop->position().x);
    EXPECT_LE(p.x, mover->rightStop->position().x);
  }
}

// Every room gives its characters places of their own to sit or lie on, and lets them hold a
// good share of its things: a character let go over each of its places takes it, in that
// place's pose.
TEST_P(RoomsTest, CharactersHavePlacesOfTheirOwnAndThingsToHold) {
  ASSERT_NO_FATAL_FAILURE(load(GetParam()));
  auto* bar = game::CharacterBarController::instance.get();
  ASSERT_NE(bar, nullptr);
  const auto chars = bm::world().findObjectsOfType<game::CharacterManager>(true);
  ASSERT_FALSE(chars.empty());
  size_t things = 0, holdable = 0;
  for (auto* it : bm::world().findObjectsOfType<Interactable>(true)) {
    if (it->isCharacterItem() || it->isClothItem() || it->object()->getComponentInParent<game::CharacterManager>()) continue;
    ++things;
    for (auto& a : it->arrayOfAreasToCollideWith)
      if (a && a->object()->getComponentInParent<game::CharacterManager>()) {  // a character's hand
        ++holdable;
        break;
      }
  }
  EXPECT_GE(holdable * 2, things) << holdable << " of " << things << " things fit in a character's hand";

  bar->OpenPanel();
  for (int i = 0; i < 60; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  game::CharacterManager* c = chars.front();
  const auto places = c->arrayOfAreasToCollideWith;
  ASSERT_FALSE(places.empty()) << "the characters have nowhere to sit but the floor";
  for (auto& place : places) {
    ASSERT_TRUE(place);
    auto* P = place->getComponent<PlacingObjectData>();
    ASSERT_NE(P, nullptr) << place->object()->path();
    SCOPED_TRACE(place->object()->path());
    ASSERT_FALSE(P->arrayOfPoints.empty());
    ASSERT_TRUE(P->clipToPlay) << "a place without a pose";
    // Let go just above its first point, as a finger would.
    bm::SceneObject* point = P->point(0);
    c->obj().setParent(nullptr);
    c->obj().setPosition(point->position() + bm::Vec3(0, 0.2f, 0));
    c->InteractedWith();
    for (int i = 0; i < 60; ++i) bm::Engine::get().frame(1.0f / 60.0f);
    EXPECT_EQ(c->obj().parent(), point);
    EXPECT_TRUE(c->ChildOfPAO);
    EXPECT_FALSE(game::ItemMover::stop);
    EXPECT_EQ(c->getComponent<bm::Animator>()->currentState(), P->clipToPlay->name);
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomsTest, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(RoomsTest, EachRoomHasATuneOfItsOwn) {
  std::set<std::string> tunes;
  for (const char* room : kRooms) {
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(load(room));
    const std::string tune = tuneOf();
    EXPECT_NE(tune, "") << room;
    EXPECT_TRUE(tunes.insert(tune).second) << room << " plays " << tune << ", another room's tune";
  }
}

// The activities as the rooms hold them: every fruit the juice machine takes makes a juice of
// its own colour, there are glasses to fill, and three bags grow three different flowers in
// patches of their own.
TEST_F(RoomsTest, EveryFruitHasAJuiceOfItsOwnAndThreeBagsGrowThreeFlowers) {
  ASSERT_NO_FATAL_FAILURE(load("DinningScene"));
  const auto machines = bm::world().findObjectsOfType<game::JucierMachine>(true);
  ASSERT_EQ(machines.size(), 1u);
  const game::JucierMachine* jm = machines.front();
  ASSERT_TRUE(jm->JucierChild && jm->JucierChild->parent());
  const bm::SceneObject* slot = jm->JucierChild->parent();
  std::set<int> kinds;
  for (auto* it : bm::world().findObjectsOfType<Interactable>(true)) {
    const bool fits = std::any_of(it->arrayOfAreasToCollideWith.begin(), it->arrayOfAreasToCollideWith.end(),
                                  [&](const bm::Ref<bm::Collider>& a) { return a && a->object() == slot; });
    if (!fits) continue;
    SCOPED_TRACE(it->object()->path());
    const int kind = game::JucierMachine::fruitKind(it->object()->tag());
    ASSERT_GE(kind, 0) << "it goes in the machine but is no fruit: " << it->object()->tag();
    ASSERT_LT(static_cast<size_t>(kind), jm->ParticleColor.size());
    ASSERT_LT(static_cast<size_t>(kind), jm->jucieLayeimages.size());
    ASSERT_LT(static_cast<size_t>(kind), jm->jucieGlassLayerimages.size());
    EXPECT_TRUE(jm->jucieLayeimages[static_cast<size_t>(kind)] && jm->jucieGlassLayerimages[static_cast<size_t>(kind)]);
    kinds.insert(kind);
  }
  EXPECT_GE(kinds.size(), 5u) << "five fruits, each of its own kind";
  std::set<std::tuple<float, float, float>> colours;
  for (int k : kinds) {
    const bm::Color c = jm->ParticleColor[static_cast<size_t>(k)];
    colours.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(colours.size(), kinds.size()) << "two fruits make juice of the same colour";
  size_t glasses = 0;
  for (auto* g : bm::world().findObjectsOfType<game::FillingGlass>(true)) {
    auto* it = g->object()->getComponent<Interactable>();
    EXPECT_TRUE(g->object()->compareTag("Glass")) << g->object()->path();
    EXPECT_FALSE(g->isFilled) << g->object()->path() << " is full before anything was poured";
    if (it && it->isAllowToDrag) ++glasses;
  }
  EXPECT_GE(glasses, 3u);

  ASSERT_NO_FATAL_FAILURE(load("OutDoorScene"));
  const auto patches = bm::world().findObjectsOfType<game::MudDigging>(true);
  const auto bags = bm::world().findObjectsOfType<game::SeedBag>(true);
  EXPECT_GE(patches.size(), 3u);
  std::set<int> flowers;
  for (auto* b : bags) flowers.insert(b->numberOfBag);
  EXPECT_GE(flowers.size(), 3u) << "three bags of different flowers";
  for (auto* p : patches) {
    SCOPED_TRACE(p->object()->path());
    EXPECT_TRUE(p->object()->compareTag("MudArea"));
    EXPECT_EQ(p->object()->parent(), nullptr) << "a patch stands at the top of the room";
    for (int f : flowers) {
      ASSERT_GE(f, 0);
      ASSERT_LT(static_cast<size_t>(f), p->FlowerImage.size());
      EXPECT_TRUE(p->FlowerImage[static_cast<size_t>(f)]);
    }
  }
}

TEST(RoomsContent, TheContentCheckFindsNoErrorAndNoTargetTooSmall) {
  if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json")) GTEST_SKIP() << "the built art is missing";
  bm::HeadlessSession run(bm::SetupOptions{}, "rooms-check");
  ASSERT_TRUE(run.ok());
  std::ostringstream report;
  EXPECT_EQ(bm::checkContent(bm::defaultContentDir(), report), 0) << report.str();
  EXPECT_EQ(report.str().find("warning:"), std::string::npos) << report.str();
}

}  // namespace
