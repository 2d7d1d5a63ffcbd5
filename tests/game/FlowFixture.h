// The game's own scenes (content/) played headless for the scene flow's tests: a fresh engine
// with a throw-away settings folder, frames stepped at 60 a second, buttons pressed by path
// (for a behaviour's own logic) or tapped where they are drawn (as a child reaches them).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace flowtest {

namespace fs = std::filesystem;

class FlowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json")) GTEST_SKIP() << "built art is missing";
    static int serial = 0;
    // The process id keeps test processes running side by side apart, the counter keeps tests
    // within one process apart.
    dir = fs::temp_directory_path() / ("bm-flow-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    start();
  }
  void TearDown() override {
    stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A fresh run of the program on the same data folder.
  void start() {
    bm::Engine::reset();
    bm::SetupOptions o;
    o.dataDir = dir.string();
    o.headless = true;
    o.seed = 5;
    o.ads = ads;
    if (safeW > 0) o.safeX = safeX, o.safeY = safeY, o.safeW = safeW, o.safeH = safeH;
    bm::setupEngine(o);
    warnings.clear();
    bm::Log::setLevel(bm::LogLevel::Warning);
    bm::Log::setSink([this](bm::LogLevel l, std::string_view t) {
      if (l >= bm::LogLevel::Warning) warnings.emplace_back(t);
    });
    running = true;
  }
  void stop() {
    if (!running) return;
    bm::Log::setSink(nullptr);
    bm::Log::setLevel(bm::LogLevel::Info);
    bm::Engine::reset();
    running = false;
  }
  void restart() {
    stop();
    start();
  }

  void load(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(bm::scenes().loadSceneNow(scene, err)) << err;
    step(2);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
  // Steps until the scene is `name` (at most `limit` seconds); false if it never comes.
  bool until(const std::string& name, float limit = 10) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (bm::scenes().activeSceneName() == name) return true;
      step();
    }
    return bm::scenes().activeSceneName() == name;
  }
  void click(const std::string& path) {
    ASSERT_TRUE(bm::ui().clickButton(path)) << "no live button at " << path << " in " << bm::scenes().activeSceneName();
    step();
  }
  // A finger's tap at a screen point: down one frame, up the next, through the pointer route.
  void tapAt(bm::Vec2 p) {
    bm::input().touchDown(0, p);
    step();
    bm::input().touchUp(0, p);
    step();
  }
  // The middle of an object's drawn rectangle on screen, as of an up-to-date layout.
  static bm::Vec2 middleOf(const std::string& path) {
    bm::ui().layout();
    auto* o = bm::world().findPath(path);
    auto* rt = o ? o->getComponent<bm::RectTransform>() : nullptr;
    if (!rt) return {-1, -1};
    const bm::Rect r = rt->rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // Taps the middle of the button drawn at `path`; fails when something else would take it.
  void tap(const std::string& path) {
    const bm::Vec2 p = middleOf(path);
    auto* o = bm::world().findPath(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << "nothing shown at " << path << " in " << bm::scenes().activeSceneName();
    auto* under = bm::ui().buttonAt(p);
    ASSERT_TRUE(under && under->object() == o) << "a finger at the middle of " << path << " reaches "
                                               << (under ? under->object()->name() : std::string("no button"));
    tapAt(p);
  }
  void back() {
    bm::input().pressBack();
    step();
  }
  static bool shown(const std::string& path) {
    auto* o = bm::world().findPath(path);
    return o && o->activeInHierarchy();
  }
  static bool anyLock() {
    return game::GameManager::Instance().ForUI || game::ItemMover::stop || game::CameraController::stop;
  }
  static int played(const std::string& clip) {
    int n = 0;
    for (auto& p : bm::audio().played()) n += p.clip == clip;
    return n;
  }

  fs::path dir;
  std::vector<std::string> warnings;
  bool running = false;
  float safeX = 0, safeY = 0, safeW = 0, safeH = 0;
  std::string ads = "none";  // the advertising networks of the next start(): "none" or "demo"
};

}  // namespace flowtest
