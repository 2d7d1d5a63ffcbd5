// Rooms at rest: a room whose picture does not change gives the same frame signature frame
// after frame (what moves behind the curtain or the table is not seen), nothing but ambient
// motion moves in a room no one touches, a child's carry is not ambient, and frames of
// ambient motion drawn with the still layer and without what is hidden look exactly like
// frames that draw everything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopApp.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/activities/HintHand.h"
#include "game/core/AmbientMotion.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

class RestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
  }
  void TearDown() override { run_.reset(); }
  void load(const std::string& scene) {
    run_.reset();
    bm::SetupOptions s;
    s.seed = 3;
    run_.emplace(s, "rest");
    ASSERT_TRUE(run_->ok());
    bm::screen().setSize(kW, kH);
    ASSERT_TRUE(bm::renderer().useMemoryTarget());
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(scene, errors)) << errors;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  std::vector<bm::Color> pixels() {
    std::vector<bm::Color> out;
    out.reserve(static_cast<size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(bm::renderer().readPixel(x, y));
    return out;
  }
  static constexpr int kW = 640, kH = 360;
  std::optional<bm::HeadlessSession> run_;
};

TEST_F(RestTest, AStillBedroomKeepsOneSignatureAndOnlyAmbientMotion) {
  load("BedRoomScene");
  step(180);
  EXPECT_FALSE(game::roomIsBusy()) << "the ghost's float and the blinking eyes are ambient";
  const uint64_t still = bm::renderer().frameSignature();
  int changed = 0;
  for (int i = 0; i < 240; ++i) {
    step();
    if (bm::renderer().frameSignature() != still) ++changed;
  }
  EXPECT_EQ(changed, 0) << "the ghost behind the curtain and the eyes behind the table are not seen";

  // A cup in the finger is the child's: not ambient, even held still.
  auto* cup = bm::world().findPath("Furniture/Shelf1/Area/P1/Cup");
  ASSERT_NE(cup, nullptr);
  const bm::Vec3 s = bm::Camera::main()->worldToScreen(cup->position() + bm::Vec3(0, 0.3f, -10));
  bm::input().touchDown(0, {s.x, s.y});
  step(10);
  ASSERT_TRUE(game::ItemMover::selectedItem);
  EXPECT_TRUE(game::roomIsBusy());
  bm::input().touchUp(0, {s.x, s.y});
  step(180);
  EXPECT_FALSE(game::roomIsBusy()) << "settled again";
}

TEST_F(RestTest, RoomsThatMoveByThemselvesHaveOnlyAmbientMotionAtRest) {
  for (const char* scene : {"Title", "OutDoorScene", "BedRoomScene", "HallScene", "DinningScene", "WashRoomScene", "MiniGame1", "HangManScene"}) {
    SCOPED_TRACE(scene);
    load(scene);
    step(180);
    int busy = 0, hinting = 0;
    for (int i = 0; i < 1200; ++i) {
      step();
      if (game::roomIsBusy()) ++busy;
      for (auto* h : bm::world().findObjectsOfType<game::HintHand>(true))
        if (h->isShowing()) ++hinting;
    }
    EXPECT_EQ(busy, 0) << "frames of 1200 with something moving that is not ambient";
    // Left alone 8 s, the bedroom shows its hint hand: that too is the room's own motion.
    if (std::string(scene) == "BedRoomScene") {
      EXPECT_GT(hinting, 0) << "the hint hand showed";
    }
  }
}

TEST_F(RestTest, AmbientFramesLookTheSameAsDrawingEverything) {
  // Each frame is drawn over the kept last one, only where it changed; every 5th is
  // checked against drawing everything from scratch (straight onto the target, leaving the
  // kept frame to go on from).
  for (const char* scene : {"Title", "Loading", "OutDoorScene", "HallScene", "DinningScene", "WashRoomScene", "MiniGame1", "BedRoomScene"}) {
    SCOPED_TRACE(scene);
    load(scene);
    step(120);
    int partial = 0;
    for (int frame = 1; frame <= 75; ++frame) {
      step();
      ASSERT_TRUE(bm::renderer().drawFrame());
      if (bm::renderer().lastRedrawnShare() < 1) ++partial;
      if (frame % 5 != 0) continue;
      SCOPED_TRACE(frame);
      if (frame > 15) {
        EXPECT_GT(bm::renderer().stillLayerRun(), 0u) << "the still bottom comes from its layer";
      }
      const std::vector<bm::Color> saved = pixels();
      bm::renderer().setDrawEverything(true);
      ASSERT_TRUE(bm::renderer().drawFrame());
      const std::vector<bm::Color> everything = pixels();
      bm::renderer().setDrawEverything(false);
      size_t differ = 0;
      for (size_t i = 0; i < saved.size(); ++i)
        if (!(saved[i] == everything[i])) ++differ;
      EXPECT_EQ(differ, 0u);
    }
    // On the software renderer a region that cuts a scaled picture takes the whole picture
    // (see Renderer::findRegions), so a room with big pictures over its moving things may
    // be drawn whole; the hall's ghost moves where only a little lies over it.
    if (std::string(scene) == "HallScene") {
      EXPECT_GE(partial, 60) << "frames drawn only where they changed, once the still layer holds the room";
    }
  }
}

// The same in a window, through the window's own renderer (GL on SDL's offscreen
// driver): each frame drawn over the kept last one, every fifth taken as a screenshot and
// again drawing everything.
TEST_F(RestTest, AmbientFramesInAWindowLookTheSameAsDrawingEverything) {
#if defined(__SANITIZE_ADDRESS__)
  // The offscreen driver loads the system's EGL and GL libraries; what they keep is not ours.
  __lsan::ScopedDisabler systemLibrariesLeak;
#endif
  const char* old = std::getenv("SDL_VIDEODRIVER");
  const std::string oldDriver = old ? old : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string dir = testing::TempDir() + "/rest_window_" + std::to_string(::getpid());
  fs::create_directories(dir);
  for (const char* scene : {"HallScene", "DinningScene", "Title"}) {
    SCOPED_TRACE(scene);
    load(scene);
    int frame = 0, partial = 0, checked = 0, differ = 0;
    std::string error;
    bm::DesktopOptions o;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    o.maxFps = 0;
    o.maxFrames = 160;
    o.frameSeconds = 1.0f / 60;  // the screenshots between frames take time the game must not see
    o.busy = [] { return true; };  // every frame that changes is drawn
    o.beforeFrame = [&] {
      if (++frame <= 120) return;
      if (bm::renderer().lastRedrawnShare() < 1) ++partial;
      if (frame % 5 != 0) return;
      if (!bm::renderer().screenshot(dir + "/kept.png")) return;
      bm::renderer().setDrawEverything(true);
      const bool ok = bm::renderer().screenshot(dir + "/everything.png");
      bm::renderer().setDrawEverything(false);
      bm::ImagePixels a, b;
      if (!ok || !bm::loadImagePixels(dir + "/kept.png", a, error) || !bm::loadImagePixels(dir + "/everything.png", b, error))
        return;
      ++checked;
      if (a.width != b.width || a.height != b.height || a.rgba != b.rgba) ++differ;
    };
    const int code = bm::runDesktop(o);
    if (code == 1) {
      if (old) setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
      else unsetenv("SDL_VIDEODRIVER");
      GTEST_SKIP() << "no offscreen window";
    }
    ASSERT_EQ(code, 0);
    EXPECT_EQ(checked, 8) << error;
    EXPECT_EQ(differ, 0) << "screenshots unlike drawing everything";
    EXPECT_GE(partial, 25) << "frames drawn only where they changed";
  }
  if (old) setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  fs::remove_all(dir);
}

}  // namespace
