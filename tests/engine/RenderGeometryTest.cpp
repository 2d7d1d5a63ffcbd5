// Sprite bounds under the full transform, 9-slice geometry, line strips and the letterbox.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace bm;

namespace {

Sprite makeSprite(int w, int h, Vec2 pivot, std::array<int, 4> border = {0, 0, 0, 0}) {
  auto s = std::make_shared<SpriteAsset>();
  s->name = "test";
  s->file = "/nonexistent/test.png";
  s->width = w;
  s->height = h;
  s->pivot = pivot;
  for (int i = 0; i < 4; ++i) s->border[i] = border[static_cast<size_t>(i)];
  return s;
}

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

class RenderGeometryTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  World& w = Engine::get().world();
};

TEST_F(RenderGeometryTest, BoundsFollowTheWholeTransform) {
  // A 200x100 px sprite (2 x 1 units), pivot at the bottom-left corner, so any mirroring
  // shows up as the box moving to the other side of the object.
  struct Case {
    const char* name;
    Vec3 parentScale;
    Vec3 euler;
    Vec3 scale;
    bool flipX;
    Vec3 center, extents;
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, {1, 0.5f, 0}, {1, 0.5f, 0}},
      {"scaled", {1, 1, 1}, {0, 0, 0}, {2, 3, 1}, false, {2, 1.5f, 0}, {2, 1.5f, 0}},
      {"parent scale", {0.5f, 2, 1}, {0, 0, 0}, {1, 1, 1}, false, {0.5f, 1, 0}, {0.5f, 1, 0}},
      {"spun 90", {1, 1, 1}, {0, 0, 90}, {1, 1, 1}, false, {-0.5f, 1, 0}, {0.5f, 1, 0}},
      {"spun 45", {1, 1, 1}, {0, 0, 45}, {1, 1, 1}, false, {0.35355f, 1.06066f, 0}, {1.06066f, 1.06066f, 0}},
      {"turned 60 about y: narrower", {1, 1, 1}, {0, 60, 0}, {1, 1, 1}, false, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
      {"turned 180 about y: mirrored", {1, 1, 1}, {0, 180, 0}, {1, 1, 1}, false, {-1, 0.5f, 0}, {1, 0.5f, 0}},
      {"turned 120 about y: mirrored and narrower", {1, 1, 1}, {0, 120, 0}, {1, 1, 1}, false, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
      {"flipX", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, true, {-1, 0.5f, 0}, {1, 0.5f, 0}},
      {"flipX and turned 180: back again", {1, 1, 1}, {0, 180, 0}, {1, 1, 1}, true, {1, 0.5f, 0}, {1, 0.5f, 0}},
      {"negative scale mirrors", {1, 1, 1}, {0, 0, 0}, {-1, 1, 1}, false, {-1, 0.5f, 0}, {1, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SceneObject* parent = w.createObject("parent");
    parent->setLocalScale(c.parentScale);
    SceneObject* o = w.createObject("sprite", parent);
    o->setLocalEulerAngles(c.euler);
    o->setLocalScale(c.scale);
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = makeSprite(200, 100, {0, 0});
    sr->flipX = c.flipX;
    const Bounds b = sr->bounds();
    expectNear(b.center, c.center, std::string(c.name) + " centre");
    expectNear(b.extents, c.extents, std::string(c.name) + " extents");
  }
}

TEST_F(RenderGeometryTest, BoundsWithoutASpriteAreAPointAndLocalBoundsIgnoreTheTransform) {
  SceneObject* o = w.createObject("o");
  o->setLocalPosition({3, 4, 1});
  o->setLocalScale({5, 5, 1});
  auto* sr = o->addComponent<SpriteRenderer>();
  Bounds b = sr->bounds();
  expectNear(b.center, {3, 4, 1}, "no sprite");
  expectNear(b.extents, {0, 0, 0}, "no sprite");

  sr->sprite = makeSprite(100, 50, {0.5f, 0});
  b = sr->localBounds();
  expectNear(b.center, {0, 0.25f, 0}, "local");
  expectNear(b.extents, {0.5f, 0.25f, 0}, "local");
  // A sliced sprite is as big as its size says.
  sr->drawMode = SpriteRenderer::DrawMode::Sliced;
  sr->size = {4, 2};
  b = sr->localBounds();
  expectNear(b.center, {0, 1, 0}, "sliced");
  expectNear(b.extents, {2, 1, 0}, "sliced");
}

TEST_F(RenderGeometryTest, SlicedSpriteKeepsItsCornersAndStretchesTheMiddle) {
  // 100 x 100 px with borders left 10, bottom 20, right 30, top 40.
  SceneObject* o = w.createObject("panel");
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->sprite = makeSprite(100, 100, {0.5f, 0.5f}, {10, 20, 30, 40});
  sr->drawMode = SpriteRenderer::DrawMode::Sliced;
  sr->color = Color{1, 0, 0, 0.5f};

  struct Case {
    Vec2 size;
    float xs[4], ys[4];
  };
  const Case cases[] = {
      // Big enough: borders at their own size (0.1, 0.2, 0.3, 0.4 units).
      {{4, 2}, {-2, -1.9f, 1.7f, 2}, {-1, -0.8f, 0.6f, 1}},
      // Smaller than the borders: they shrink in proportion and the middle vanishes.
      {{0.2f, 0.3f}, {-0.1f, -0.05f, -0.05f, 0.1f}, {-0.15f, -0.05f, -0.05f, 0.15f}},
  };
  for (const Case& c : cases) {
    sr->size = c.size;
    Mesh m;
    ASSERT_TRUE(sr->buildMesh(m));
    ASSERT_EQ(m.vertices.size(), 16u);
    ASSERT_EQ(m.indices.size(), 54u);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        const MeshVertex& v = m.vertices[static_cast<size_t>(row * 4 + col)];
        EXPECT_NEAR(v.position.x, c.xs[col], 1e-5f) << "size " << c.size.x << " col " << col;
        EXPECT_NEAR(v.position.y, c.ys[row], 1e-5f) << "size " << c.size.x << " row " << row;
        EXPECT_EQ(v.color, sr->color);
      }
    // Texture coordinates always cut the image at its borders (v from the top).
    const float us[4] = {0, 0.1f, 0.7f, 1}, vs[4] = {1, 0.8f, 0.4f, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(m.vertices[static_cast<size_t>(i)].uv.x, us[i], 1e-5f);
      EXPECT_NEAR(m.vertices[static_cast<size_t>(i * 4)].uv.y, vs[i], 1e-5f);
    }
  }
}

TEST_F(RenderGeometryTest, FlippedSpriteMirrorsItsQuadButNotItsImage) {
  SceneObject* o = w.createObject("o");
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->sprite = makeSprite(100, 100, {0, 0});
  sr->flipX = true;
  Mesh m;
  ASSERT_TRUE(sr->buildMesh(m));
  ASSERT_EQ(m.vertices.size(), 4u);
  // Bottom-left of the image (u = 0) is now at the right, on the object's origin.
  EXPECT_NEAR(m.vertices[0].position.x, 0, 1e-6f);
  EXPECT_EQ(m.vertices[0].uv.x, 0);
  EXPECT_NEAR(m.vertices[1].position.x, -1, 1e-6f);
  EXPECT_EQ(m.vertices[1].uv.x, 1);
}

float pairWidth(const Mesh& m, size_t point) {
  return (m.vertices[2 * point].position - m.vertices[2 * point + 1].position).length();
}

TEST_F(RenderGeometryTest, LineWidthAndColourFollowTheDistanceAlongIt) {
  SceneObject* o = w.createObject("rope");
  auto* line = o->addComponent<LineRenderer>();
  // Uneven spacing: the middle of the length is at x = 5, the second point is at 2.
  line->positions = {{0, 0, 0}, {2, 0, 0}, {10, 0, 0}};
  line->startWidth = 1;
  line->endWidth = 3;
  line->startColor = Color{1, 0, 0, 1};
  line->endColor = Color{0, 0, 1, 0};
  Mesh m;
  ASSERT_TRUE(line->buildMesh(m));
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.indices.size(), 12u);
  EXPECT_NEAR(pairWidth(m, 0), 1.0f, 1e-5f);
  EXPECT_NEAR(pairWidth(m, 1), 1.4f, 1e-5f);
  EXPECT_NEAR(pairWidth(m, 2), 3.0f, 1e-5f);
  EXPECT_NEAR(m.vertices[2].color.r, 0.8f, 1e-5f);
  EXPECT_NEAR(m.vertices[2].color.b, 0.2f, 1e-5f);
  // Left of the direction of travel comes first.
  EXPECT_GT(m.vertices[0].position.y, m.vertices[1].position.y);
}

TEST_F(RenderGeometryTest, LineCornersAreMitredAndSharpOnesClamped) {
  SceneObject* o = w.createObject("rope");
  auto* line = o->addComponent<LineRenderer>();
  line->startWidth = line->endWidth = 1;

  // A right angle: the corner vertices sit half a width from both edges.
  line->positions = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
  Mesh m;
  ASSERT_TRUE(line->buildMesh(m));
  EXPECT_NEAR(pairWidth(m, 1), std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(m.vertices[2].position.x, 3.5f, 1e-4f);
  EXPECT_NEAR(m.vertices[2].position.y, 0.5f, 1e-4f);

  // A 150 degree turn: the mitre would reach almost four widths; it is held to two.
  line->positions = {{0, 0, 0}, {4, 0, 0}, {4 - 4 * std::cos(30 * kDegToRad), 2, 0}};
  m.clear();
  ASSERT_TRUE(line->buildMesh(m));
  EXPECT_NEAR(pairWidth(m, 1), 2.0f, 1e-4f);

  // Turning right back keeps the plain width instead of folding to nothing.
  line->positions = {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}};
  m.clear();
  ASSERT_TRUE(line->buildMesh(m));
  EXPECT_NEAR(pairWidth(m, 1), 1.0f, 1e-4f);

  // Repeated points are skipped; one point draws nothing.
  line->positions = {{1, 1, 0}, {1, 1, 0}};
  m.clear();
  EXPECT_FALSE(line->buildMesh(m));
}

TEST_F(RenderGeometryTest, LocalSpaceLinesFollowTheirObject) {
  SceneObject* o = w.createObject("rope");
  o->setLocalPosition({10, 0, 0});
  o->setLocalScale({2, 2, 1});
  auto* line = o->addComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{0, 0, 0}, {1, 0, 0}};
  const Bounds b = line->bounds();
  EXPECT_NEAR(b.min().x, 10 - 0.05f, 1e-5f);
  EXPECT_NEAR(b.max().x, 12 + 0.05f, 1e-5f);
}

TEST(RenderViewportTest, RoomsAreNeverStretchedBeyondFourThirdsToTwentyOneNinths) {
  struct Case {
    int w, h;
    Rect expect;
  };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},      // 16:9
      {1024, 768, {0, 0, 1024, 768}},      // 4:3 exactly
      {2520, 1080, {0, 0, 2520, 1080}},    // 21:9 exactly
      {1000, 1000, {0, 125, 1000, 750}},   // square: bars top and bottom
      {720, 1280, {0, 370, 720, 540}},     // portrait
      {3200, 1000, {433, 0, 2333, 1000}},  // 32:10 ultra wide: bars at the sides
      {0, 0, {0, 0, 0, 0}},                // minimised
  };
  for (const Case& c : cases) EXPECT_EQ(Renderer::fitViewport(c.w, c.h), c.expect) << c.w << "x" << c.h;
}

}  // namespace
