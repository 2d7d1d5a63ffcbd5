// The desktop front end without a real display: the one-line refusal, and the frame loop
// on SDL's offscreen driver (asked for by name, as smoke tests do).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/DesktopApp.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "TestPictures.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace bm;

namespace {

class RenderDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    hadDriver = old != nullptr;
    if (old) oldDriver = old;
  }
  void TearDown() override {
    if (hadDriver) setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    Engine::reset();
  }
  bool hadDriver = false;
  std::string oldDriver;
};

TEST_F(RenderDesktopTest, NoDisplaySaysHowToRunHeadlessInOneLine) {
  setenv("SDL_VIDEODRIVER", "no_such_display", 1);
  testing::internal::CaptureStderr();
  const int code = runDesktop(DesktopOptions{});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_EQ(err, "boomanor: no display available; run headless instead: boomanor --headless --scene NAME --frames N\n");
  EXPECT_EQ(gameTime().frameCount(), 0u);
}

TEST_F(RenderDesktopTest, LoopRunsFramesSetsTheScreenAndStopsOnQuit) {
#if defined(__SANITIZE_ADDRESS__)
  // The offscreen video driver loads the system's EGL and GL libraries and unloads them at
  // quit; what those keep is not ours and cannot even be named once they are gone.
  __lsan::ScopedDisabler systemLibrariesLeak;
#endif
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  world().createObject("Main Camera")->addComponent<Camera>();
  DesktopOptions o;
  o.width = 1000;
  o.height = 1000;  // square: the view is letterboxed to 4:3
  o.maxFrames = 4;
  o.vsync = false;
  o.maxFps = 0;
  ASSERT_EQ(runDesktop(o), 0);
  EXPECT_EQ(gameTime().frameCount(), 4u);
  EXPECT_EQ(screen().width(), 1000);
  EXPECT_EQ(screen().height(), 750);
  EXPECT_FALSE(renderer().hasTarget()) << "the window's renderer goes with the window";

  // Device::quit ends the loop before the next frame.
  device().quit();
  o.maxFrames = 0;
  ASSERT_EQ(runDesktop(o), 0);
  EXPECT_EQ(gameTime().frameCount(), 4u);
}


// Watches what the window did with the last frame, and changes the picture once.
class FrameWatcher : public Behaviour {
 public:
  std::vector<bool> drawn;
  int changeAt = -1;
  void onUpdate() override {
    drawn.push_back(renderer().lastFrameDrawn());
    if (static_cast<int>(drawn.size()) == changeAt) Camera::main()->background = Color{0.5f, 0.2f, 0.2f, 1};
  }
};

TEST_F(RenderDesktopTest, AStillPictureIsDrawnOnceAndAgainOnlyWhenItChanges) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler systemLibrariesLeak;
#endif
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SceneObject* cam = world().createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  auto* watch = cam->addComponent<FrameWatcher>();
  watch->changeAt = 10;
  DesktopOptions o;
  o.maxFrames = kIdleAfterFrames + 16;  // a few idle ticks at the end
  o.vsync = false;
  o.maxFps = 0;
  // Something always moves: the pacer lets every frame be compared (at rest it would
  // compare 30 a second; see FramePacerTest).
  o.busy = [] { return true; };
  ASSERT_EQ(runDesktop(o), 0);
  ASSERT_EQ(watch->drawn.size(), static_cast<size_t>(o.maxFrames));
  // drawn[i] is what frame i - 1 did: the first is drawn, the still ones after it are not,
  // the frame of the change (frame 9) is, and the still ones after that are not again.
  EXPECT_TRUE(watch->drawn[1]);
  for (int i = 2; i < 10; ++i) EXPECT_FALSE(watch->drawn[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(watch->drawn[10]);
  for (size_t i = 11; i < watch->drawn.size(); ++i) EXPECT_FALSE(watch->drawn[i]) << i;
}

// Moves a ball across a still wall and shelf; once the still layer holds them, takes the
// window's picture with the layer, drawn only where the ball was and is over the kept last
// frame, and again drawing everything.
class LayerWatcher : public Behaviour {
 public:
  SpriteRenderer* ball = nullptr;
  std::string withLayer, everything;
  size_t layerRun = 0;
  float redrawn = 1;
  int frame = 0, limit = 0;
  void onUpdate() override {
    if (frame == 0) renderer().limitViewTextures(limit);
    ball->object()->setLocalPosition({-1 + 0.02f * static_cast<float>(frame), 0.1f, 0});
    if (++frame != 30) return;
    ASSERT_TRUE(renderer().screenshot(withLayer));
    layerRun = renderer().stillLayerRun();
    redrawn = renderer().lastRedrawnShare();
    renderer().setDrawEverything(true);
    ASSERT_TRUE(renderer().screenshot(everything));
    renderer().setDrawEverything(false);
  }
};

TEST_F(RenderDesktopTest, TheWindowsStillLayerGivesTheSamePictureAsDrawingEverything) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler systemLibrariesLeak;
#endif
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // One texture for the view, and tiles of 128 pixels (3 x 2 for the 320 x 240 view) as a
  // view wider than a texture may be gets.
  for (int limit : {0, 128}) {
    SCOPED_TRACE(limit);
    Engine::reset();
    auto picture = [](const std::string& name, Color c, int seeThrough) {
      return testpictures::solidPicture("desktop_layer", name, c, seeThrough);
    };
    auto put = [](const std::shared_ptr<SpriteAsset>& s, Vec3 at, float scale, int order) {
      return testpictures::placePicture(s, s->name, at, scale, order);
    };
    SceneObject* cam = world().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setLocalPosition({0, 0, -10});
    cam->addComponent<Camera>()->orthographicSize = 1;
    put(picture("wall", Color{0.3f, 0.5f, 0.7f, 1}, 0), {0, 0, 0}, 12, 0);
    put(picture("shelf", Color{0.8f, 0.6f, 0.2f, 0.6f}, 6), {-0.4f, 0.2f, 0}, 3, 1);
    auto* watch = cam->addComponent<LayerWatcher>();
    watch->limit = limit;
    watch->ball = put(picture("ball", Color{1, 0.2f, 0.2f, 0.8f}, 4), {-1, 0.1f, 0}, 2, 2);
    watch->withLayer = testing::TempDir() + "/desktop_layer_with_" + std::to_string(::getpid()) + ".png";
    watch->everything = testing::TempDir() + "/desktop_layer_everything_" + std::to_string(::getpid()) + ".png";
    DesktopOptions o;
    o.width = 320;
    o.height = 240;
    o.maxFrames = 35;
    o.vsync = false;
    o.maxFps = 0;
    o.busy = [] { return true; };  // every frame drawn
    ASSERT_EQ(runDesktop(o), 0);
    EXPECT_EQ(watch->layerRun, 2u) << "the wall and the shelf came from the layer";
    EXPECT_LT(watch->redrawn, 0.5f) << "only where the ball was and is was drawn over the kept frame";
    ImagePixels a, b;
    std::string error;
    ASSERT_TRUE(loadImagePixels(watch->withLayer, a, error)) << error;
    ASSERT_TRUE(loadImagePixels(watch->everything, b, error)) << error;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_TRUE(a.rgba == b.rgba);
  }
}

}  // namespace
