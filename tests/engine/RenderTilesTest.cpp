// Pictures for tall screens: the hi-res set is drawn when the target is tall enough, tiles
// of a wide picture meet without a seam, and a frame's picture is summed up so a still
// room need not be drawn again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace bm;

namespace {

class RenderTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Error) errors.emplace_back(t);
    });
    SceneObject* camObj = w.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->setLocalPosition({0, 0, -10});
    cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 1;
    cam->background = {0, 0, 0, 1};
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
  }
  std::string file(const std::string& name) {
    return testing::TempDir() + "/tiles_test_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name + ".png";
  }
  // Columns left..left+width of a grey ramp `full` columns wide (dark to light, left to
  // right), 8 rows high.
  std::string ramp(const std::string& name, int full, int left, int width) {
    ImagePixels px;
    px.width = width;
    px.height = 8;
    for (int x = 0; x < width; ++x) {
      const float v = static_cast<float>(left + x) / static_cast<float>(full - 1);
      px.fillRect(x, 0, 1, 8, Color{v, v, v, 1});
    }
    const std::string path = file(name);
    std::string error;
    EXPECT_TRUE(saveImagePng(path, px, error)) << error;
    return path;
  }
  // A 20 x 4 px sprite (1 x 0.2 units) in solid red, whose hi-res picture (40 x 8) is the
  // ramp, in the given tiles {from, to} (the files hold a spare column each side).
  Sprite sprite(const std::vector<std::pair<int, int>>& tiles) {
    ImagePixels low;
    low.width = 20;
    low.height = 4;
    low.fill(Color{1, 0, 0, 1});
    auto s = std::make_shared<SpriteAsset>();
    s->name = "ramp";
    s->file = file("low");
    std::string error;
    EXPECT_TRUE(saveImagePng(s->file, low, error)) << error;
    s->width = 20;
    s->height = 4;
    s->pixelsPerUnit = 20;
    s->hiresScale = 2;
    for (size_t i = 0; i < tiles.size(); ++i) {
      ImageTile t;
      t.from = tiles[i].first;
      t.to = tiles[i].second;
      t.left = i == 0 ? 0 : t.from - 1;
      t.width = (i + 1 == tiles.size() ? 40 : t.to + 1) - t.left;
      t.file = ramp("tile" + std::to_string(i), 40, t.left, t.width);
      s->hiresTiles.push_back(t);
    }
    return s;
  }
  SpriteRenderer* draw(Sprite s) {
    auto* sr = w.createObject("Ramp")->addComponent<SpriteRenderer>();
    sr->sprite = std::move(s);
    return sr;
  }
  // The grey level along the middle row of the sprite, one value per pixel column.
  std::vector<float> row(int width) {
    std::vector<float> out;
    const int y = screen().height() / 2;
    for (int x = 0; x < width; ++x) out.push_back(renderer().readPixel(x, y).r);
    return out;
  }

  World& w = Engine::get().world();
  Camera* cam = nullptr;
  std::vector<std::string> errors;
};

TEST_F(RenderTilesTest, TheHiResSetIsDrawnOnlyOnTallTargets) {
  EXPECT_FALSE(Renderer::wantsHiRes(1080));
  EXPECT_TRUE(Renderer::wantsHiRes(1081));
  draw(sprite({{0, 40}}));
  // 720 high: the 1x picture (red).
  screen().setSize(1280, 720);
  ASSERT_TRUE(renderer().useMemoryTarget());
  EXPECT_FALSE(renderer().hiResActive());
  ASSERT_TRUE(renderer().drawFrame());
  Color c = renderer().readPixel(640, 360);
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  // 1200 high: the hi-res ramp (grey, middle of the ramp in the middle).
  screen().setSize(1600, 1200);
  ASSERT_TRUE(renderer().useMemoryTarget());
  EXPECT_TRUE(renderer().hiResActive());
  ASSERT_TRUE(renderer().drawFrame());
  c = renderer().readPixel(800, 600);
  EXPECT_NEAR(c.r, 0.5f, 0.05f);
  EXPECT_NEAR(c.g, c.r, 0.01f);
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderTilesTest, TilesMeetWithoutASeam) {
  // The sprite is 1 unit = 600 px wide at 1200 high: x 500..1100.
  screen().setSize(1600, 1200);
  auto* sr = draw(sprite({{0, 40}}));
  ASSERT_TRUE(renderer().useMemoryTarget());
  ASSERT_TRUE(renderer().drawFrame());
  const std::vector<float> whole = row(1600);
  for (const auto& tiles : std::vector<std::vector<std::pair<int, int>>>{{{0, 20}, {20, 40}}, {{0, 14}, {14, 27}, {27, 40}}}) {
    sr->sprite = sprite(tiles);
    ASSERT_TRUE(renderer().useMemoryTarget());  // a fresh texture cache
    ASSERT_TRUE(renderer().drawFrame());
    const std::vector<float> tiled = row(1600);
    float worst = 0;
    for (int x = 505; x < 1095; ++x) worst = std::max(worst, std::fabs(tiled[x] - whole[x]));
    // Within a column or so of the picture of where the whole picture puts it (the
    // software renderer samples cut pieces without filtering; a misplaced tile is off by more).
    EXPECT_LE(worst, 2.0f / 39) << tiles.size() << " tiles";
    // Light rises steadily across the seams: no dark gap, no step back, no step bigger
    // than two columns of the picture (unfiltered, a seam may round past one).
    for (int x = 506; x < 1095; ++x) {
      EXPECT_GE(tiled[x] + 1.5f / 255, tiled[x - 1]) << "column " << x;
      EXPECT_LE(tiled[x] - tiled[x - 1], 2.0f / 39 + 2.0f / 255) << "column " << x;
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(RenderTilesTest, TheSignatureChangesWithWhatIsSeenOnly) {
  screen().setSize(320, 180);
  ASSERT_TRUE(renderer().useMemoryTarget());
  auto* sr = draw(sprite({{0, 40}}));
  const uint64_t still = renderer().frameSignature();
  EXPECT_EQ(renderer().frameSignature(), still) << "nothing changed";
  sr->object()->setLocalPosition({0.01f, 0, 0});
  const uint64_t moved = renderer().frameSignature();
  EXPECT_NE(moved, still);
  sr->color = Color{1, 1, 1, 0.5f};
  const uint64_t faded = renderer().frameSignature();
  EXPECT_NE(faded, moved);
  cam->background = {0, 0, 0.1f, 1};
  const uint64_t bg = renderer().frameSignature();
  EXPECT_NE(bg, faded);
  std::string caption = "a";
  const int id = renderer().addOverlayDrawer([&caption](RenderContext& rc) { rc.drawText(caption, Rect{0, 0, 100, 40}, 20, Color{1, 1, 1, 1}); });
  const uint64_t withText = renderer().frameSignature();
  EXPECT_NE(withText, bg);
  caption = "b";
  EXPECT_NE(renderer().frameSignature(), withText);
  renderer().removeOverlayDrawer(id);
  EXPECT_EQ(renderer().frameSignature(), bg) << "the same picture again";
}


TEST_F(RenderTilesTest, TheBuiltRoomPictureComesInTilesAPhoneCanHold) {
  const std::string gen = BM_GENERATED_CONTENT_DIR;
  if (!std::filesystem::exists(gen + "/art/manifest.json")) GTEST_SKIP() << "content not built";
  assets().setRoots(BM_SOURCE_CONTENT_DIR, gen);
  std::string error;
  auto bg = std::static_pointer_cast<const SpriteAsset>(loadSpriteAsset("bedroom_bg", error));
  ASSERT_TRUE(bg) << error;
  ASSERT_EQ(bg->hiresScale, 2);
  ASSERT_GT(bg->width * 2, 4096) << "the room is wider than one texture at 2x";
  ASSERT_GE(bg->hiresTiles.size(), 2u);
  for (const ImageTile& t : bg->hiresTiles) {
    ImagePixels px;
    ASSERT_TRUE(loadImagePixels(t.file, px, error)) << error;
    EXPECT_LE(px.width, 4096) << t.file;
    EXPECT_EQ(px.width, t.width) << t.file;
    EXPECT_EQ(px.height, bg->height * 2) << t.file;
  }
  // Drawn on a tall target the seam is covered: no background shows through along it.
  screen().setSize(1600, 1200);
  cam->orthographicSize = bg->worldSize().y / 2;
  cam->background = {1, 0, 1, 1};
  draw(bg);
  ASSERT_TRUE(renderer().useMemoryTarget());
  ASSERT_TRUE(renderer().hiResActive());
  ASSERT_TRUE(renderer().drawFrame());
  // The first seam lies at column `to` of the first tile, relative to the picture's middle.
  const float seamUnits = (static_cast<float>(bg->hiresTiles[0].to) / 2 - bg->width * 0.5f) / bg->pixelsPerUnit;
  const float scale = 1200 / bg->worldSize().y;
  const int seamX = static_cast<int>(std::lround(800 + seamUnits * scale));
  ASSERT_GT(seamX, 2);
  ASSERT_LT(seamX, 1597);
  for (int y = 0; y < 1200; y += 7)
    for (int x = seamX - 2; x <= seamX + 2; ++x) {
      const Color c = renderer().readPixel(x, y);
      ASSERT_FALSE(c.r > 0.95f && c.g < 0.05f && c.b > 0.95f) << "background at " << x << ", " << y;
    }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
