// A fresh engine is a fresh start for the game's statics too: the hand, the locks, the
// touch events' subscribers and the services' instances.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/BgSoundController.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"
#include "game/world/TouchController.h"

using namespace game;

TEST(GameStaticsTest, EngineResetStartsTheGameAfresh) {
  auto* o = bm::world().createObject("Room");
  auto* mover = o->addComponent<ItemMover>();
  auto* main = o->addComponent<MainScript>();
  o->addComponent<SoundManager>();
  bm::Engine::get().frame(1.0f / 60);
  ASSERT_EQ(ItemMover::instance.get(), mover);
  ASSERT_EQ(MainScript::instance.get(), main);
  ASSERT_FALSE(MainScript::OnMouseDown.empty()) << "the hand listens while enabled";

  GameManager::Instance().ForUI = true;
  ItemMover::stop = true;
  ItemMover::selectedItem = o;
  ItemMover::previousPosition = {1, 2, 0};
  CameraController::stop = true;
  TouchController::IsStop = true;
  TouchController::touches.emplace_back(0, bm::ObjectRef(o));
  MainScript::maxHeightFromCenter = 4;
  MainScript::OnMouseMoved.subscribe([] {});
  MainScript::OnMouseEnded.subscribe([] {});

  bm::Engine::reset();

  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(ItemMover::selectedItem);
  EXPECT_EQ(ItemMover::previousPosition, bm::Vec3{});
  EXPECT_FALSE(CameraController::stop);
  EXPECT_FALSE(TouchController::IsStop);
  EXPECT_TRUE(TouchController::touches.empty());
  EXPECT_EQ(MainScript::maxHeightFromCenter, 0.0f);
  EXPECT_TRUE(MainScript::OnMouseDown.empty());
  EXPECT_TRUE(MainScript::OnMouseMoved.empty());
  EXPECT_TRUE(MainScript::OnMouseEnded.empty());
  EXPECT_FALSE(ItemMover::instance);
  EXPECT_FALSE(MainScript::instance);
  EXPECT_FALSE(SoundManager::instance);
  EXPECT_EQ(BgSoundController::Instance(), nullptr);
  EXPECT_FALSE(CameraController::instance);
  EXPECT_FALSE(TouchController::instance);
}

// Every static field of the game's classes sits beside its reset registration, so none can
// be left behind by a fresh engine. A new one without it fails here, naming file and field.
TEST(GameStaticsTest, EveryStaticFieldOfTheGameIsResetWithTheEngine) {
  namespace fs = std::filesystem;
  const std::regex field(R"(static\s+inline\s+(?!constexpr\b)(?!bm::ResetWithEngine\b)[^;(){}=]*?\b(\w+)\s*(=|\{|;))");
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(std::string(BM_SOURCE_DIR) + "/game")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), field), end; it != end; ++it) {
      const std::string name = (*it)[1];
      const std::regex reset("ResetWithEngine\\s+\\w+\\s*\\{\\s*&?(\\w+::)*" + name + "\\s*[,}]");
      EXPECT_TRUE(std::regex_search(s, reset)) << e.path().string() << ": static " << name
                                               << " has no bm::ResetWithEngine beside it (engine/core/StaticReset.h)";
      ++checked;
    }
  }
  EXPECT_GT(checked, 10) << "the scan found the game's statics";
}
