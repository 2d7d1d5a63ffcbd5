// Drawing headless into a memory surface: what ends up on which pixel, screenshots,
// and images that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/ImageFile.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/TestPictures.h"

using namespace bm;

namespace {

// Colours compared to a quarter of a step of 255 either way, as drawing rounds.
::testing::AssertionResult near(Color got, Color want, float tol = 0.02f) {
  // The tolerance is inclusive and applies to each channel by itself: at 0.02 a channel may be off
  // by about 5 of 255 levels. Alpha is left out of the comparison.
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// kBg is a grey that differs from the four pure colours by 0.8 in at least one channel, so a
// sample of bare background cannot pass for a sprite, even at the wider tolerances used below.
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1}, kBg{0.2f, 0.2f, 0.2f, 1};

// Each test gets a fresh fixture: an empty world with one camera, a list of the errors logged, and
// helpers that turn world units into pixels. `w` is bound when the fixture is built, so it must
// not be used once TearDown has reset the engine.
class RenderImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir();
    // The sink captures `this`, so it must be taken out again before the fixture is destroyed.
    // Messages below Error are dropped, which lets tests check the exact size of `errors`.
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Error) errors.emplace_back(t);
    });
    // 200 x 100 pixels seeing 4 x 2 units: 50 pixels a unit, world (0,0) at pixel (100,50).
    screen().setSize(200, 100);
    SceneObject* camObj = w.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->setLocalPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    // This is half the visible height: 1 gives 2 units over 100 pixels, and the 2:1 surface then
    // makes the width 4 units. px() and py() depend on these numbers.
    cam->orthographicSize = 1;
    cam->background = kBg;
  }
  void TearDown() override {
    // Removed before the reset, so whatever the engine logs while shutting down no longer reaches
    // this fixture.
    Log::setSink(nullptr);
    Engine::reset();
  }
  // A 20 x 20 px image of one colour (or two halves), as a sprite of 1 x 1 unit.
  Sprite image(const std::string& name, Color left, Color right) {
    ImagePixels px;
    px.width = px.height = 20;
    px.fill(left);
    // Repaints columns 10 to 19, leaving 0 to 9 in the left colour. Passing the same colour twice
    // gives a plain square.
    px.fillRect(10, 0, 10, 20, right);
    // The test's own name in the file: ctest runs the tests of this file side by side.
    auto s = testpictures::pictureFile(
        dir + "/render_test_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name + ".png", name, px);
    // 20 pixels at 20 per unit make 1 unit, which covers 50 pixels on the screen, so samples
    // should stay clear of the enlarged edges.
    s->pixelsPerUnit = 20;
    return s;
  }
  // `s` may be null, which gives an object with a renderer but no picture yet. The returned
  // pointer belongs to the world and is not for the caller to delete.
  SpriteRenderer* sprite(const char* name, Sprite s, Vec3 at, int order) {
    auto* sr = w.createObject(name)->addComponent<SpriteRenderer>();
    sr->object()->setLocalPosition(at);
    sr->sprite = std::move(s);
    sr->sortingOrder = order;
    return sr;
  }
  // World point to the pixel it lands on.
  static int px(float x) { return static_cast<int>(100 + x * 50); }
  // Rows count upwards from the bottom, so py(-0.5f) is 25. The cast drops the fraction: px(0.25f)
  // works out at 112.5 and gives 112. Both helpers assume the camera is still at x = 0, y = 0.
  static int py(float y) { return static_cast<int>(50 + y * 50); }

  World& w = Engine::get().world();
  std::string dir;
  std::vector<std::string> errors;
};

TEST_F(RenderImageTest, ScreenshotShowsTheFrontSpriteWhereTheyOverlap) {
  // Blue at x -0.5..0.5, red at 0..1 drawn in front.
  sprite("blue", image("blue", kBlue, kBlue), {0, 0, 0}, 0);
  // On the screen blue covers columns 75 to 125 and red 100 to 150, both in rows 25 to 75. The
  // samples below lie about ten pixels or more from these edges, so rounding there cannot decide
  // the result.
  sprite("red", image("red", kRed, kRed), {0.5f, 0, 0}, 1);
  const std::string shot = dir + "/render_test_shot.png";
  // No drawFrame() comes first: taking the screenshot has to draw the frame itself, and that frame
  // stays readable through readPixel() afterwards.
  ASSERT_TRUE(renderer().screenshot(shot));

  ImagePixels img;
  std::string error;
  ASSERT_TRUE(loadImagePixels(shot, img, error)) << error;
  ASSERT_EQ(img.width, 200);
  ASSERT_EQ(img.height, 100);
  EXPECT_TRUE(near(img.at(px(-0.3f), py(0)), kBlue)) << "blue alone";
  EXPECT_TRUE(near(img.at(px(0.25f), py(0)), kRed)) << "overlap: red in front";
  EXPECT_TRUE(near(img.at(px(0.8f), py(0.3f)), kRed)) << "red alone";
  EXPECT_TRUE(near(img.at(px(-1.5f), py(0.8f)), kBg)) << "camera background";
  EXPECT_TRUE(near(img.at(px(0.25f), py(0.7f)), kBg)) << "above both";
  // The same frame read back directly.
  EXPECT_TRUE(near(renderer().readPixel(px(0.25f), py(0)), kRed));
  EXPECT_TRUE(errors.empty());
  std::remove(shot.c_str());
}

TEST_F(RenderImageTest, OrderAlphaMirroringAndTheCameraShowInThePixels) {
  // Blue is created first, as in the screenshot test, but now has the higher order. It must come
  // out in front, so creation order cannot be what decides.
  auto* blue = sprite("blue", image("blue", kBlue, kBlue), {0, 0, 0}, 5);
  auto* red = sprite("red", image("red", kRed, kRed), {0.5f, 0, 0}, 1);
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(near(renderer().readPixel(px(0.25f), py(0)), kBlue)) << "higher order in front";

  blue->color = Color{1, 1, 1, 0.5f};  // half see-through over red
  ASSERT_TRUE(renderer().drawFrame());
  // Half of blue plus half of what lies behind: over red (0.5, 0, 0.5), over the 0.2 grey (0.1,
  // 0.1, 0.6). White leaves the image's own colour alone, so the alpha is all that changes.
  EXPECT_TRUE(near(renderer().readPixel(px(0.25f), py(0)), Color{0.5f, 0, 0.5f}, 0.03f));
  EXPECT_TRUE(near(renderer().readPixel(px(-0.3f), py(0)), Color{0.1f, 0.1f, 0.6f}, 0.03f)) << "over the background";

  // Tint multiplies the image.
  red->color = Color{0.5f, 1, 1, 1};
  ASSERT_TRUE(renderer().drawFrame());
  // Sampled at x = 0.8 because blue ends at 0.5 and is still half see-through over the rest of
  // red.
  EXPECT_TRUE(near(renderer().readPixel(px(0.8f), py(0)), Color{0.5f, 0, 0}, 0.03f));

  // Green on the left, yellow on the right; flipped, yellow is on the left.
  blue->object()->setActive(false);
  red->object()->setActive(false);
  auto* two = sprite("two", image("two", kGreen, kYellow), {0, 0, 0}, 0);
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(near(renderer().readPixel(px(-0.3f), py(0)), kGreen));
  EXPECT_TRUE(near(renderer().readPixel(px(0.3f), py(0)), kYellow));
  two->flipX = true;
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(near(renderer().readPixel(px(-0.3f), py(0)), kYellow));
  EXPECT_TRUE(near(renderer().readPixel(px(0.3f), py(0)), kGreen));

  // Moving the camera right moves the world left.
  Camera::main()->object()->setLocalPosition({1, 0, -10});
  ASSERT_TRUE(renderer().drawFrame());
  // With the camera at x = 1, a pixel shows the world point one unit further right than px()
  // assumes. This one shows x = -0.3, the flipped sprite's yellow half; the next shows 0.7, past
  // its edge at 0.5.
  EXPECT_TRUE(near(renderer().readPixel(px(-1.3f), py(0)), kYellow));
  EXPECT_TRUE(near(renderer().readPixel(px(-0.3f), py(0)), kBg));
}

TEST_F(RenderImageTest, LinesAndOverlaysAreDrawnInTheirPlace) {
  auto* line = w.createObject("line")->addComponent<LineRenderer>();
  line->positions = {{-2, -0.5f, 0}, {2, -0.5f, 0}};
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = kGreen;
  int calls = 0;
  // Overlays draw in screen pixels from the bottom-left, after the world.
  const int id = renderer().addOverlayDrawer([&](RenderContext& rc) {
    ++calls;
    EXPECT_EQ(rc.width(), 200);
    rc.fillRect(Rect{0, 0, 20, 10}, kRed);
    // With 50 pixels a unit around (100, 50), the point (-2, -0.5) lands on (0, 25).
    const Vec2 p = rc.worldToScreen({-2, -0.5f, 0});
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 25, 1e-3f);
  });
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(near(renderer().readPixel(px(0), py(-0.5f)), kGreen));
  // A width of 0.2 units is 10 pixels, so the line fills about rows 20 to 30. Row 33 lies just
  // above it.
  EXPECT_TRUE(near(renderer().readPixel(px(0), py(-0.5f) + 8), kBg)) << "beyond the line's width";
  EXPECT_TRUE(near(renderer().readPixel(5, 5), kRed)) << "overlay";
  renderer().removeOverlayDrawer(id);
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_EQ(calls, 1);
}

TEST_F(RenderImageTest, DebugOverlayOutlinesCollidersAndNamesWhatIsUnderAPoint) {
  sprite("blue", image("blue", kBlue, kBlue), {0, 0, 0}, 3);
  auto* box = w.createObject("box")->addComponent<BoxCollider2D>();
  // The box covers columns 50 to 150 and rows 25 to 75, reaching well past the blue sprite, so its
  // right edge and part of its inside lie over bare background.
  box->setSize({2, 1});
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(near(renderer().readPixel(px(1), py(0)), kBg)) << "off: nothing drawn";

  DebugOverlay& dbg = renderer().debugOverlay();
  int asked = 0;
  // The comma operator counts the call and then returns the text, so `asked` shows how often the
  // overlay fetches the flags: once for the single frame drawn with it on.
  dbg.setFlagsProvider([&] { return ++asked, std::string("isDragging = false\n"); });
  dbg.toggleColliders();
  dbg.toggleStats();
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_FALSE(near(renderer().readPixel(px(1), py(0)), kBg, 0.1f)) << "the box's right edge is outlined";
  EXPECT_TRUE(near(renderer().readPixel(px(0.5f), py(0.25f)), kBg)) << "but not filled";
  EXPECT_EQ(asked, 1);
  const std::string under = DebugOverlay::describeAt(static_cast<float>(px(0.1f)), static_cast<float>(py(0.1f)));
  EXPECT_NE(under.find("blue  layer Default (1)  order 3"), std::string::npos) << under;
  // Pixel (175, 90) is outside both the sprite and the box, and a point with nothing under it
  // gives an empty string.
  EXPECT_EQ(DebugOverlay::describeAt(static_cast<float>(px(1.5f)), static_cast<float>(py(0.8f))), "");
}

TEST_F(RenderImageTest, MissingImageIsReportedOnceNamingTheSpriteAndTheObject) {
  sprite("blue", image("blue", kBlue, kBlue), {0, 0, 0}, 0);
  auto ghost = std::make_shared<SpriteAsset>();
  ghost->name = "ghost_sheet";
  ghost->file = dir + "/render_test_no_such_file.png";
  ghost->width = ghost->height = 20;
  ghost->pixelsPerUnit = 20;
  SceneObject* room = w.createObject("Room");
  auto* sr = w.createObject("Ghost", room)->addComponent<SpriteRenderer>();
  sr->sprite = ghost;
  // Above blue and at the same spot, so if the ghost drew anything at all, the middle pixel would
  // not be blue.
  sr->sortingOrder = 10;

  std::string report;
  EXPECT_FALSE(renderer().preload(report));
  EXPECT_NE(report.find("ghost_sheet"), std::string::npos) << report;
  EXPECT_NE(report.find("Room/Ghost"), std::string::npos) << report;
  EXPECT_NE(report.find("render_test_no_such_file.png"), std::string::npos) << report;
  // The failure goes both to the caller's report and to the log, but to the log as a single
  // message.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Room/Ghost"), std::string::npos);

  // Frames go on, the ghost draws nothing, and nothing more is logged.
  Engine::get().frame(Time::kFixedStep);
  ASSERT_TRUE(renderer().drawFrame());
  ASSERT_TRUE(renderer().screenshot(dir + "/render_test_missing.png"));
  EXPECT_TRUE(near(renderer().readPixel(px(0), py(0)), kBlue));
  // Emptied so that text found after the second preload() must come from that call. A known
  // failure is reported to the caller again but not logged again, and the count stays at one for
  // the one bad image.
  report.clear();
  EXPECT_FALSE(renderer().preload(report));
  EXPECT_FALSE(report.empty());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(renderer().imageErrorCount(), 1);
  std::remove((dir + "/render_test_missing.png").c_str());
}

TEST_F(RenderImageTest, UnreadableImageFoundWhenDrawnIsReportedOnce) {
  // Not an image at all, set by code after the scene was checked.
  const std::string bad = dir + "/render_test_not_an_image.png";
  { std::FILE* f = std::fopen(bad.c_str(), "wb"); std::fputs("hello", f); std::fclose(f); }
  auto s = std::make_shared<SpriteAsset>();
  s->name = "scribble";
  s->file = bad;
  s->width = s->height = 20;
  // Starts without a sprite, so the first frame has nothing to load and must still succeed. The
  // bad file is first met while drawing, not in preload().
  auto* sr = sprite("Doodle", nullptr, {0, 0, 0}, 0);
  ASSERT_TRUE(renderer().drawFrame());
  sr->sprite = s;
  // Three frames with one error in the end show that the failed load is remembered and not
  // reported on every frame.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(renderer().drawFrame());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("scribble"), std::string::npos);
  EXPECT_NE(errors[0].find("Doodle"), std::string::npos);
  EXPECT_TRUE(near(renderer().readPixel(px(0), py(0)), kBg));
  std::remove(bad.c_str());
}

TEST_F(RenderImageTest, ScreenshotToAnUnwritablePlaceFailsWithAMessage) {
  // The folders in the path do not exist and are not created. The call returns false and logs one
  // error naming the file.
  EXPECT_FALSE(renderer().screenshot(dir + "/no/such/folder/shot.png"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("shot.png"), std::string::npos);
}

}  // namespace

// F3's grid, the game's extra layers (only while their view is on) and the live-reload
// notice (whatever view is on).
TEST_F(RenderImageTest, DebugOverlayGridLayersAndNotice) {
  DebugOverlay& dbg = renderer().debugOverlay();
  int layoutDrawn = 0, gridDrawn = 0;
  // This view is never switched on here, so its counter must stay at zero even while the grid view
  // runs its own layer.
  dbg.addLayer(DebugView::Layout, [&](RenderContext&) { ++layoutDrawn; });
  const int grid = dbg.addLayer(DebugView::Grid, [&](RenderContext& rc) {
    ++gridDrawn;
    rc.fillRect(Rect{150, 20, 10, 10}, kRed);
  });
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_EQ(layoutDrawn + gridDrawn, 0) << "every view off: no layer runs";
  EXPECT_TRUE(near(renderer().readPixel(px(1), py(0.5f)), kBg));

  dbg.toggleGrid();
  ASSERT_TRUE(renderer().drawFrame());
  // A one-pixel line falls on one of the two pixels beside its world coordinate.
  auto lit = [](int x, int y) { return !near(renderer().readPixel(x, y), kBg, 0.05f); };
  // Row 75 is y = 0.5, midway between two horizontal lines, so what is lit here must be the
  // vertical one. The next check does the same the other way round at x = 0.5.
  EXPECT_TRUE(lit(px(1) - 1, py(0.5f)) || lit(px(1), py(0.5f))) << "the line at x = 1";
  EXPECT_TRUE(lit(px(0.5f), py(0) - 1) || lit(px(0.5f), py(0))) << "the line at y = 0";
  EXPECT_TRUE(near(renderer().readPixel(px(0.5f), py(0.5f)), kBg)) << "between the lines";
  EXPECT_TRUE(near(renderer().readPixel(155, 25), kRed)) << "the grid's layer draws over it";
  EXPECT_EQ(gridDrawn, 1);
  EXPECT_EQ(layoutDrawn, 0);

  dbg.removeLayer(grid);
  // Turns the grid off again, so that a change at pixel (6, 6) can come from the notice alone.
  dbg.toggleGrid();
  dbg.setNotice("scenes/Room.json:3:7: syntax error");
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_FALSE(near(renderer().readPixel(6, 6), kBg, 0.05f)) << "the notice along the bottom, with no view on";
  // An empty text takes the notice away, and the next frame shows the background there again.
  dbg.setNotice("");
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_TRUE(near(renderer().readPixel(6, 6), kBg));
  EXPECT_EQ(gridDrawn, 1) << "a removed layer is not drawn";
}

// F1 outlines the area of every button a finger could press, so a layout shows where a
// room button's press lands.
TEST_F(RenderImageTest, DebugOverlayOutlinesTheButtonsAreas) {
  SceneObject* canvas = w.createObject("Canvas");
  canvas->addComponent<Canvas>();
  canvas->addComponent<RectTransform>();
  SceneObject* b = w.createObject("Button", canvas);
  auto* rt = b->addComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {60, 40};
  b->addComponent<Image>()->color = kBg;  // drawn as the background, so only an outline shows
  // Without a transition the button's state does not tint the image, which keeps the area the same
  // colour as the background.
  b->addComponent<Button>()->transition = ButtonTransition::None;
  ASSERT_TRUE(renderer().drawFrame());
  // Taken from the transform and not from the 60 x 40 set above, so the samples do not depend on
  // how the canvas scales. The width check then makes sure the area has not collapsed.
  const Rect r = rt->rect();
  ASSERT_GT(r.w, 4.0f);
  // The middle column, one pixel in from the lower edge, where an outline must pass but the button
  // itself shows background.
  const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + 1);
  EXPECT_TRUE(near(renderer().readPixel(x, y), kBg)) << "off: the button as it is drawn";
  renderer().debugOverlay().toggleColliders();
  ASSERT_TRUE(renderer().drawFrame());
  EXPECT_FALSE(near(renderer().readPixel(x, y), kBg, 0.1f)) << "F1: the edge of its area";
  EXPECT_TRUE(near(renderer().readPixel(x, static_cast<int>(r.y + r.h / 2)), kBg)) << "not filled";
}
