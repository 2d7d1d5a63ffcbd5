// Only what can be seen counts: a drawable outside the view, behind the solid part of a
// picture in front, fully transparent or clipped away neither changes the frame's
// signature nor is drawn, while any visible change still shows. The still bottom of a room
// drawn once into a layer gives the same pixels as drawing it every frame, and so does a
// frame drawn only where it changed over the last one kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "TestPictures.h"

using namespace bm;

namespace {

class RenderVisibilityTest : public ::testing::Test {
 public:
  void SetUp() override {
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Error) errors.emplace_back(t);
    });
    SceneObject* camObj = world().createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->setLocalPosition({0, 0, -10});
    cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 1;  // 320 x 180 pixels: 90 pixels a unit
    cam->background = {0.1f, 0.1f, 0.3f, 1};
    screen().setSize(320, 180);
    ASSERT_TRUE(renderer().useMemoryTarget());
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
  }
  // A 20 x 20 px picture (0.2 units) of one colour; `solidFrom` columns on its left are
  // see-through (alpha 0), the rest solid.
  std::shared_ptr<SpriteAsset> picture(const std::string& name, Color c, int seeThroughColumns = 0) {
    return testpictures::solidPicture("visibility", name, c, seeThroughColumns);
  }
  SpriteRenderer* put(const std::shared_ptr<SpriteAsset>& s, Vec3 at, float scale, int order) {
    return testpictures::placePicture(s, s->name + std::to_string(order), at, scale, order);
  }
  std::vector<Color> pixels() {
    std::vector<Color> out;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) out.push_back(renderer().readPixel(x, y));
    return out;
  }
  Camera* cam = nullptr;
  std::vector<std::string> errors;
};

// A way for a small red square to be out of sight, and a change that keeps it so.
struct HiddenCase {
  const char* what;
  std::function<void(RenderVisibilityTest&, SpriteRenderer& hidden)> hide;
  std::function<void(SpriteRenderer& hidden)> change;
};

TEST_F(RenderVisibilityTest, WhatCannotBeSeenLeavesTheSignatureAndThePixelsAlone) {
  const std::vector<HiddenCase> cases = {
      {"outside the view", [](RenderVisibilityTest&, SpriteRenderer& h) { h.object()->setLocalPosition({3, 0, 0}); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({3.2f, 0.1f, 0}); }},
      {"behind a solid picture",
       [](RenderVisibilityTest& t, SpriteRenderer&) { t.put(t.picture("wall", Color{0.2f, 0.8f, 0.2f, 1}), {0, 0, 0}, 4, 5); },
       [](SpriteRenderer& h) {
         h.object()->setLocalPosition({0.05f, -0.05f, 0});
         h.color = Color{0, 0, 1, 1};
       }},
      {"fully transparent", [](RenderVisibilityTest&, SpriteRenderer& h) { h.color = Color{1, 1, 1, 0}; },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({0.3f, 0.2f, 0}); }},
      {"behind a picture only its solid part hides (the see-through columns are elsewhere)",
       [](RenderVisibilityTest& t, SpriteRenderer&) { t.put(t.picture("halfwall", Color{0.9f, 0.9f, 0.2f, 1}, 8), {-0.1f, 0, 0}, 4, 5); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({0.05f, 0.05f, 0}); }},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    SetUp();
    auto* hidden = put(picture("red", Color{1, 0, 0, 1}), {0, 0, 0}, 1, 0);
    c.hide(*this, *hidden);
    const uint64_t before = renderer().frameSignature();
    ASSERT_TRUE(renderer().drawFrame());
    const std::vector<Color> seen = pixels();
    c.change(*hidden);
    EXPECT_EQ(renderer().frameSignature(), before);
    // Taken away altogether: the same picture, so leaving it out changed no pixel.
    hidden->object()->setActive(false);
    EXPECT_EQ(renderer().frameSignature(), before);
    ASSERT_TRUE(renderer().drawFrame());
    EXPECT_TRUE(pixels() == seen);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderVisibilityTest, AVisibleChangeAlwaysChangesTheSignature) {
  const std::vector<HiddenCase> cases = {
      {"half out of the view", [](RenderVisibilityTest&, SpriteRenderer& h) { h.object()->setLocalPosition({1.75f, 0, 0}); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({1.7f, 0, 0}); }},
      {"behind a picture drawn not quite solid",
       [](RenderVisibilityTest& t, SpriteRenderer&) {
         t.put(t.picture("wall", Color{0.2f, 0.8f, 0.2f, 1}), {0, 0, 0}, 4, 5)->color = Color{1, 1, 1, 0.99f};
       },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({0.05f, 0, 0}); }},
      {"behind the see-through part of a picture",
       [](RenderVisibilityTest& t, SpriteRenderer&) { t.put(t.picture("halfwall", Color{0.9f, 0.9f, 0.2f, 1}, 10), {0, 0, 0}, 4, 5); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({-0.3f, 0, 0}); }},
      {"sticking out past a solid picture's edge",
       [](RenderVisibilityTest& t, SpriteRenderer&) { t.put(t.picture("wall", Color{0.2f, 0.8f, 0.2f, 1}), {0, 0, 0}, 2, 5); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({0.12f, 0, 0}); }},
      {"a solid picture behind it, not in front",
       [](RenderVisibilityTest& t, SpriteRenderer&) { t.put(t.picture("wall", Color{0.2f, 0.8f, 0.2f, 1}), {0, 0, 0}, 4, -5); },
       [](SpriteRenderer& h) { h.object()->setLocalPosition({0.05f, 0, 0}); }},
      {"turning from transparent to barely there", [](RenderVisibilityTest&, SpriteRenderer& h) { h.color = Color{1, 1, 1, 0}; },
       [](SpriteRenderer& h) { h.color = Color{1, 1, 1, 0.02f}; }},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    SetUp();
    auto* shown = put(picture("red", Color{1, 0, 0, 1}), {0, 0, 0}, 1, 0);
    c.hide(*this, *shown);
    const uint64_t before = renderer().frameSignature();
    ASSERT_TRUE(renderer().drawFrame());
    const std::vector<Color> seen = pixels();
    c.change(*shown);
    EXPECT_NE(renderer().frameSignature(), before);
    ASSERT_TRUE(renderer().drawFrame());
    EXPECT_FALSE(pixels() == seen) << "the change shows on screen";
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderVisibilityTest, OverlayDrawingClippedAwayOrTransparentCountsForNothing) {
  auto red = picture("red", Color{1, 0, 0, 1});
  Rect box{10, 10, 40, 40};
  Color tint{1, 1, 1, 1};
  renderer().addOverlayDrawer([&](RenderContext& rc) {
    rc.setClip(Rect{100, 50, 100, 80});
    rc.drawSprite(red.get(), box, tint);
    rc.clearClip();
  });
  // Outside the clip: wherever it goes there, the frame is the same.
  const uint64_t clipped = renderer().frameSignature();
  box.x = 20;
  EXPECT_EQ(renderer().frameSignature(), clipped);
  // Into the clip it shows; made transparent it is gone again.
  box = Rect{120, 60, 40, 40};
  const uint64_t inside = renderer().frameSignature();
  EXPECT_NE(inside, clipped);
  tint.a = 0;
  EXPECT_EQ(renderer().frameSignature(), clipped);
  tint.a = 1;
  ASSERT_TRUE(renderer().drawFrame());
  const Color c = renderer().readPixel(140, 80);
  EXPECT_NEAR(c.r, 1, 0.01f);
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderVisibilityTest, TheLargestSolidRectangleOfAPicture) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // '#' solid, '.' see-through, '+' half
    bool found;
    PixelRect rect;
  };
  const std::vector<Case> cases = {
      {"all solid", {"###", "###"}, true, {0, 0, 3, 2}},
      {"nothing solid", {"...", "+++"}, false, {}},
      {"half alpha is not solid", {"#+#", "#+#"}, true, {0, 0, 1, 2}},
      {"a frame round a solid middle", {".....", ".###.", ".###.", "....."}, true, {1, 1, 4, 3}},
      {"the wider of two blocks", {"##..###", "##..###", "....###"}, true, {4, 0, 7, 3}},
      {"an L picks its bigger arm", {"#....", "#....", "#####"}, true, {0, 2, 5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int h = static_cast<int>(c.rows.size()), wd = static_cast<int>(c.rows[0].size());
    std::vector<uint8_t> rgba(static_cast<size_t>(wd * h * 4), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < wd; ++x) {
        const char ch = c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        rgba[static_cast<size_t>((y * wd + x) * 4 + 3)] = ch == '#' ? 255 : ch == '+' ? 128 : 0;
      }
    PixelRect r;
    ASSERT_EQ(largestOpaqueRect(rgba.data() + 3, wd, h, 4, wd * 4, r), c.found);
    if (!c.found) continue;
    EXPECT_EQ(r.x0, c.rect.x0);
    EXPECT_EQ(r.y0, c.rect.y0);
    EXPECT_EQ(r.x1, c.rect.x1);
    EXPECT_EQ(r.y1, c.rect.y1);
  }
}

TEST_F(RenderVisibilityTest, TheStillLayerGivesTheSamePixelsAsDrawingEverything) {
  // A room: a big solid wall, a see-through shelf on it, and a thing moving in front.
  put(picture("wall", Color{0.3f, 0.5f, 0.7f, 1}), {0, 0, 0}, 8, 0);
  put(picture("shelf", Color{0.8f, 0.6f, 0.2f, 0.6f}, 6), {-0.5f, 0.2f, 0}, 2, 1);
  auto* mover = put(picture("ball", Color{1, 0.2f, 0.2f, 0.8f}, 4), {0.3f, -0.2f, 0}, 1.5f, 2);
  for (int frame = 0; frame < 40; ++frame) {
    mover->object()->setLocalPosition({0.3f + 0.013f * static_cast<float>(frame), -0.2f, 0});
    ASSERT_TRUE(renderer().drawFrame());
    if (frame % 13 != 12) continue;
    SCOPED_TRACE(frame);
    EXPECT_EQ(renderer().stillLayerRun(), 2u) << "the wall and the shelf come from the layer";
    const std::vector<Color> layered = pixels();
    renderer().setDrawEverything(true);
    ASSERT_TRUE(renderer().drawFrame());
    EXPECT_EQ(renderer().stillLayerRun(), 0u);
    EXPECT_TRUE(pixels() == layered);
    renderer().setDrawEverything(false);
  }
  // A change in the layer's part is drawn at once, not from the old layer.
  auto* wall = renderer().drawList().front().drawable;
  static_cast<SpriteRenderer*>(wall)->color = Color{1, 1, 0.5f, 1};
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_EQ(renderer().stillLayerRun(), 0u);
  const std::vector<Color> changed = pixels();
  renderer().setDrawEverything(true);
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(pixels() == changed);
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderVisibilityTest, TheStillLayerGoesOnIntoTheOverlayUpToWhatMoves) {
  // A still room under a menu: a panel that stays, a clipped strip whose picture slides
  // inside its clip, and a caption.
  put(picture("wall", Color{0.3f, 0.5f, 0.7f, 1}), {0, 0, 0}, 8, 0);
  auto panel = picture("panel", Color{0.9f, 0.8f, 0.6f, 0.7f}, 5);
  auto ball = picture("ball", Color{1, 0.2f, 0.2f, 0.8f}, 4);
  float slide = 0;
  renderer().addOverlayDrawer([&](RenderContext& rc) {
    rc.drawSprite(panel.get(), Rect{20, 20, 200, 120}, Color{1, 1, 1, 1}, false);
    rc.setClip(Rect{40, 40, 120, 60});
    rc.fillRect(Rect{30, 30, 150, 50}, Color{0.1f, 0.6f, 0.1f, 0.5f});
    rc.drawSprite(ball.get(), Rect{40 + slide, 45, 50, 50}, Color{1, 1, 1, 1});
    rc.clearClip();
    rc.fillRect(Rect{240, 100, 60, 30}, Color{0.2f, 0.2f, 0.2f, 0.9f});
  });
  for (int frame = 0; frame < 30; ++frame) {
    slide = 2.5f * static_cast<float>(frame);
    ASSERT_TRUE(renderer().drawFrame());
    if (frame % 14 != 13) continue;
    SCOPED_TRACE(frame);
    // The wall, the panel, the clip and the strip come from the layer; the ball is drawn
    // inside the clip the layer left off in.
    EXPECT_EQ(renderer().stillLayerRun(), 4u);
    const std::vector<Color> layered = pixels();
    renderer().setDrawEverything(true);
    ASSERT_TRUE(renderer().drawFrame());
    EXPECT_TRUE(pixels() == layered);
    renderer().setDrawEverything(false);
  }
  EXPECT_TRUE(errors.empty());
}

// A room under a caption and a panel, and one thing that changes every frame in its own
// way. Each frame is drawn over the kept last one, only where something changed; now and
// then it is checked against drawing everything from scratch.
struct KeptCase {
  const char* what;
  std::function<void(int frame)> change;
  bool onlyPart;  // whether a frame should draw less than the whole view again
};

TEST_F(RenderVisibilityTest, AFrameDrawnOnlyWhereItChangedLooksLikeDrawingEverything) {
  const std::string gen = BM_GENERATED_CONTENT_DIR;
  const bool font = std::filesystem::exists(gen + "/fonts/" + Renderer::kFontFileName);
  SpriteRenderer *mover = nullptr, *shelf = nullptr;
  std::string caption = "Boo!";
  float fade = 1;
  Vec3 camAt{0, 0, -10};
  auto at = [](int f) { return Vec3{-0.6f + 0.021f * static_cast<float>(f), -0.1f + 0.004f * static_cast<float>(f), 0}; };
  // Without target textures (some phones' and browsers' drawing) every frame is drawn
  // straight and whole: the same pixels, nothing kept.
  bool noViewTextures = false;
  const std::vector<KeptCase> cases = {
      {"a ball moving under a see-through shelf", [&](int f) { mover->object()->setLocalPosition(at(f)); }, true},
      {"a ball moving over everything",
       [&](int f) {
         mover->sortingOrder = 9;
         mover->object()->setLocalPosition(at(f));
       },
       true},
      {"a ball turning as it goes (drawn as triangles)",
       [&](int f) {
         mover->object()->setLocalPosition(at(f));
         mover->object()->setLocalEulerAngles({0, 0, 7.0f * static_cast<float>(f)});
       },
       true},
      {"a ball leaving its place and coming back",
       [&](int f) { mover->object()->setActive(f % 12 < 6); }, true},
      {"the shelf fading", [&](int f) { shelf->color = Color{1, 1, 1, 1 - 0.02f * static_cast<float>(f)}; }, true},
      {"the panel fading", [&](int f) { fade = 1 - 0.02f * static_cast<float>(f); }, true},
      {"the caption changing", [&](int f) { caption = f % 8 < 4 ? "Boo!" : "Hello, ghost"; }, true},
      {"the camera panning", [&](int f) { camAt = Vec3{0.01f * static_cast<float>(f), 0, -10}; }, false},
      {"a ball moving where nothing can be kept",
       [&](int f) {
         if (!noViewTextures) renderer().limitViewTextures(-1);
         noViewTextures = true;
         mover->object()->setLocalPosition(at(f));
       },
       false},
  };
  auto panel = picture("panel", Color{0.9f, 0.8f, 0.6f, 0.7f}, 5);
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    SetUp();
    if (font) assets().setRoots(BM_SOURCE_CONTENT_DIR, gen);
    caption = "Boo!", fade = 1, camAt = Vec3{0, 0, -10}, noViewTextures = false;
    put(picture("wall", Color{0.3f, 0.5f, 0.7f, 1}), {0, 0, 0}, 12, 0);
    shelf = put(picture("shelf", Color{0.8f, 0.6f, 0.2f, 0.6f}, 6), {-0.2f, 0, 0}, 3, 2);
    mover = put(picture("ball", Color{1, 0.2f, 0.2f, 0.8f}, 4), at(0), 1.5f, 1);
    renderer().addOverlayDrawer([&](RenderContext& rc) {
      rc.drawSprite(panel.get(), Rect{200, 110, 100, 50}, Color{1, 1, 1, fade});
      rc.setClip(Rect{10, 10, 120, 30});
      if (font) rc.drawText(caption, Rect{12, 12, 200, 26}, 18, Color{1, 1, 0.8f, 1});
      rc.clearClip();
      rc.fillRect(Rect{250, 20, 40, 20}, Color{0.1f, 0.1f, 0.1f, 0.8f});
    });
    int partial = 0;
    for (int frame = 0; frame < 40; ++frame) {
      cam->object()->setLocalPosition(camAt);
      c.change(frame);
      cam->object()->setLocalPosition(camAt);
      ASSERT_TRUE(renderer().drawFrame());
      if (renderer().lastRedrawnShare() < 1) ++partial;
      if (frame % 3 != 2) continue;
      SCOPED_TRACE(frame);
      const std::vector<Color> kept = pixels();
      renderer().setDrawEverything(true);
      ASSERT_TRUE(renderer().drawFrame());
      EXPECT_TRUE(pixels() == kept);
      renderer().setDrawEverything(false);
    }
    if (c.onlyPart)
      EXPECT_GT(partial, 20) << "frames drawn only where they changed";
    else
      EXPECT_EQ(partial, 0) << "drawn whole";
    if (noViewTextures) {
      EXPECT_EQ(renderer().stillLayerRun(), 0u);
    }
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
