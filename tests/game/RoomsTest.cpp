// Every room as authored, one table of rooms: it loads with the services a room needs (touch
// broadcast, sound, the hand, the camera, its own tune), is wider than the screen, holds at
// least ten things to carry, each with a pick sound, a placing sound wherever it lands and a
// pick box a small finger can hit, and the content check finds nothing to say about it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "app/Setup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/BgSoundController.h"
#include "game/core/GameStatics.h"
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

class RoomsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    data_ = fs::temp_directory_path() / ("boomanor-rooms-" + std::to_string(::getpid()));
    fs::create_directories(data_);
    game::resetGameStatics();
    bm::SetupOptions s;
    s.dataDir = data_.string();
    s.headless = true;
    s.seed = 1;
    bm::setupEngine(s);
  }
  void TearDown() override {
    bm::Engine::reset();
    game::resetGameStatics();
    std::error_code ec;
    if (!data_.empty()) fs::remove_all(data_, ec);
  }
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
  fs::path data_;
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
    EXPECT_TRUE(it->isAllowToDrag);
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
    if (it->isAlreadyOnGround)
      EXPECT_GE(it->GetLowesetSortingOrder(), ms->minimumSortingOrderForScene);
    else
      EXPECT_TRUE(it->ChildOfPAO);
    const bm::Vec3 p = it->obj().position();
    EXPECT_GE(p.x, mover->leftStop->position().x);
    EXPECT_LE(p.x, mover->rightStop->position().x);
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

TEST(RoomsContent, TheContentCheckFindsNoErrorAndNoTargetTooSmall) {
  if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json")) GTEST_SKIP() << "the built art is missing";
  game::resetGameStatics();
  bm::SetupOptions s;
  s.headless = true;
  s.dataDir = (fs::temp_directory_path() / ("boomanor-rooms-check-" + std::to_string(::getpid()))).string();
  bm::setupEngine(s);
  std::ostringstream report;
  EXPECT_EQ(bm::checkContent(bm::defaultContentDir(), report), 0) << report.str();
  EXPECT_EQ(report.str().find("warning:"), std::string::npos) << report.str();
  bm::Engine::reset();
  std::error_code ec;
  fs::remove_all(s.dataDir, ec);
}

}  // namespace
