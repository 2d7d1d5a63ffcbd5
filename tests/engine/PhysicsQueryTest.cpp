// Shape queries: circle, point, collider and ray queries against a small room of colliders
// with turned, scaled, mirrored, concave, trigger, disabled, inactive and ignored shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

using namespace bm;

namespace {

// Keeps the order and any repeats of the query's result, so comparing with a name list also checks
// order and that nothing is reported twice.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (auto* c : cs) out.push_back(c->object()->name());
  return out;
}

using Names = std::vector<std::string>;

class PhysicsQueryTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  // Bound when the fixture is constructed. gtest builds a fresh fixture for each test, so the
  // reference is taken again after the previous test's reset.
  World& w = Engine::get().world();

  SceneObject* at(const char* name, Vec3 pos) {
    auto* o = w.createObject(name);
    o->setPosition(pos);
    return o;
  }
  // The size is written after the component is added, so it replaces whatever the collider chose
  // for itself. Returning the collider lets callers go on to turn, scale or disable it.
  BoxCollider2D* box(const char* name, Vec3 pos, Vec2 size) {
    auto* b = at(name, pos)->addComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  CircleCollider2D* circle(const char* name, Vec3 pos, float r) {
    auto* c = at(name, pos)->addComponent<CircleCollider2D>();
    c->radius = r;
    return c;
  }

  // One of each kind of shape, spaced 10 units apart along x.
  void buildRoom() {
    box("box", {0, 0}, {2, 1});
    // At 45 degrees its long axis runs up and to the right. The bounds reach (4 + 0.5) * 0.707 / 2
    // = 1.59 from the centre, leaving two empty corners that the tests probe.
    box("turned", {10, 0}, {4, 0.5f})->object()->setEulerAngles({0, 0, 45});
    // A width of 1 times 3 spans x = 18.5 to 21.5; the height stays 1.
    box("scaled", {20, 0}, {1, 1})->object()->setLocalScale({3, 1, 1});
    auto* l = at("ell", {30, 0})->addComponent<PolygonCollider2D>();
    l->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // an L: the top right is open
    circle("trigger", {40, 0}, 1)->isTrigger = true;
    circle("disabled", {50, 0}, 1)->setEnabled(false);
    circle("inactive", {60, 0}, 1)->object()->setActive(false);
    circle("ignored", {70, 0}, 1)->object()->setLayer(Layers::kIgnoreRaycast);
    auto* m = box("mirrored", {80, 0}, {1, 1});
    m->offset = {1, 0};
    m->object()->setEulerAngles({0, 180, 0});  // faces the other way: the box sits at x = 79
    auto* child = at("child", {0, 0});
    // The local position is set after the parent and its scale, so it settles the final place
    // whatever re-parenting did: 90 + 2 * 1 = 92.
    child->setParent(at("parent", {90, 0}));
    child->parent()->setLocalScale({2, 2, 1});
    child->setLocalPosition({1, 0, 0});
    child->addComponent<CircleCollider2D>()->radius = 0.5f;  // world: centre 92, radius 1
    // cos 60 = 0.5, so the width of 2 is seen as 1: x = 99.5 to 100.5.
    box("leaning", {100, 0}, {2, 1})->object()->setEulerAngles({0, 60, 0});  // seen half as wide
    box("edgeOn", {110, 0}, {2, 1})->object()->setEulerAngles({0, 90, 0});   // seen as a line
  }
};

TEST_F(PhysicsQueryTest, CircleOverlapFollowsTheTrueShapes) {
  buildRoom();
  struct Case {
    const char* what;
    Vec2 c;
    float r;
    LayerMask mask;
    Names expect;
  };
  const LayerMask def = Layers::defaultRaycast();
  // Near misses sit inside the bounds but off the shape. The box's corner is (1, 0.5), and a
  // circle at (1.25, 0.75) is 0.354 from it, more than its radius of 0.3. The point (11.2, -1.2)
  // is 1.70 from the turned box's long axis, whose half thickness is 0.25. In the L's open corner,
  // (31.6, 1.6) is 0.6 from the nearest edges. The wide circle spans x = -2 to 22 and so stops
  // short of the L at 30.
  const Case cases[] = {
      {"edge of a box", {1.2f, 0}, 0.3f, def, {"box"}},
      {"near a corner, inside the box's bounds only", {1.25f, 0.75f}, 0.3f, def, {}},
      {"along a turned box", {11.2f, 1.2f}, 0.2f, def, {"turned"}},
      {"beside a turned box, inside its bounds", {11.2f, -1.2f}, 0.2f, def, {}},
      {"end of a stretched box", {21.3f, 0}, 0.1f, def, {"scaled"}},
      {"in the arm of the L", {30.5f, 1.5f}, 0.2f, def, {"ell"}},
      {"in the open corner of the L", {31.6f, 1.6f}, 0.2f, def, {}},
      {"a trigger is found", {40.5f, 0}, 0.1f, def, {"trigger"}},
      {"a disabled collider is not", {50, 0}, 2, LayerMask::all(), {}},
      {"nor one on an inactive object", {60, 0}, 2, LayerMask::all(), {}},
      {"ignore raycast is skipped by default", {70, 0}, 0.5f, def, {}},
      {"but not with every layer", {70, 0}, 0.5f, LayerMask::all(), {"ignored"}},
      {"a mask without Default", {0, 0}, 0.5f, LayerMask{~1u}, {}},
      {"mirrored offset", {79, 0}, 0.1f, def, {"mirrored"}},
      {"mirrored offset, unmirrored place", {81, 0}, 0.1f, def, {}},
      {"parent scale grows a circle", {92.9f, 0}, 0.05f, def, {"child"}},
      {"turned about y: narrower", {100.4f, 0}, 0.05f, def, {"leaning"}},
      {"turned about y: not as wide as before", {100.8f, 0}, 0.05f, def, {}},
      {"edge on: nothing left to touch", {110.1f, 0}, 0.3f, def, {}},
      {"wide: creation order", {10, 0}, 12, def, {"box", "turned", "scaled"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(physics().overlapCircleAll(c.c, c.r, c.mask)), c.expect) << c.what;
}

TEST_F(PhysicsQueryTest, PointQueriesAndBounds) {
  buildRoom();
  EXPECT_EQ(physics().overlapPoint({0.9f, 0.4f}, Layers::defaultRaycast()), w.find("box")->getComponent<Collider>());
  EXPECT_EQ(physics().overlapPoint({1.1f, 0}, Layers::defaultRaycast()), nullptr);
  EXPECT_EQ(physics().overlapPoint({70, 0}, Layers::defaultRaycast()), nullptr);
  // Same point as the line above with a wider mask, which shows that the layer, not the place, hid
  // the collider.
  EXPECT_NE(physics().overlapPoint({70, 0}, LayerMask::all()), nullptr);

  auto* turned = w.find("turned")->getComponent<Collider>();
  const Bounds b = turned->bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-4f);
  // Half the width of a turned box is (width * cos + height * sin) / 2, and at 45 degrees both
  // factors are sqrt(0.5): about 1.59.
  EXPECT_NEAR(b.extents.x, (4 + 0.5f) * std::sqrt(0.5f) / 2, 1e-3f);
  // Both points are within the bounds, as 1.2 < 1.59, so telling them apart takes a test against
  // the shape itself.
  EXPECT_TRUE(turned->overlapPoint({11.2f, 1.2f}));
  EXPECT_FALSE(turned->overlapPoint({11.2f, -1.2f}));

  const Bounds sb = w.find("scaled")->getComponent<Collider>()->bounds();
  EXPECT_NEAR(sb.extents.x, 1.5f, 1e-4f);
  EXPECT_NEAR(sb.extents.y, 0.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, QueriesSeeMovesAndFieldChangesAtOnce) {
  auto* b = box("box", {0, 0}, {1, 1});
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{});
  b->object()->setPosition({5, 0, 0});  // no frame in between: the query syncs first
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{"box"});
  b->object()->setLocalScale({4, 1, 1});
  // Four times as wide, the box spans x = 3 to 7, so 6.8 is now inside.
  EXPECT_EQ(names(physics().overlapCircleAll({6.8f, 0}, 0.1f)), Names{"box"});
  // The scale of 4 still applies: 0.5 * 4 = 2 units wide, x = 4 to 6, and the circle's near side
  // at 6.7 misses.
  b->setSize({0.5f, 1});
  EXPECT_EQ(names(physics().overlapCircleAll({6.8f, 0}, 0.1f)), Names{});
  b->setEnabled(false);
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{});
  b->setEnabled(true);
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{"box"});
  b->object()->setActive(false);
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{});
  // Made active again before the destroy, so the empty result that follows can be put down to the
  // destruction alone.
  b->object()->setActive(true);
  w.destroy(b->object());  // gone from queries at once, though it lives to the end of the frame
  EXPECT_EQ(names(physics().overlapCircleAll({5, 0}, 0.1f)), Names{});
  Engine::get().frame(1.0f / 60);
  // The frame has deleted the object, so b must not be used from here on; the count shows that its
  // collider was unregistered too.
  EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(PhysicsQueryTest, BoxTakesItsSpriteSizeWhenLeftUnset) {
  auto sprite = std::make_shared<SpriteAsset>();
  sprite->width = 200;
  sprite->height = 100;
  sprite->pivot = {0.5f, 0};  // standing on its base
  auto* o = at("cup", {0, 0});
  // The sprite is in place before the collider is added, so the collider can read it on starting.
  // 200 x 100 pixels become 2 x 1 units, and a pivot on the base puts the middle half a unit up.
  o->addComponent<SpriteRenderer>()->sprite = sprite;
  auto* b = o->addComponent<BoxCollider2D>();
  EXPECT_NEAR(b->size.x, 2, 1e-5f);
  EXPECT_NEAR(b->size.y, 1, 1e-5f);
  EXPECT_NEAR(b->offset.y, 0.5f, 1e-5f);
  // The box spans y = 0 to 1. Without the offset it would span -0.5 to 0.5, and both this check
  // and the next would fail.
  EXPECT_EQ(physics().overlapPoint({0, 0.9f}), b);
  EXPECT_EQ(physics().overlapPoint({0, -0.1f}), nullptr);

  auto* sized = at("sized", {10, 0});
  sized->addComponent<SpriteRenderer>()->sprite = sprite;
  w.beginBatch();  // as a scene file does: the size is read before the collider starts
  auto* b2 = sized->addComponent<BoxCollider2D>();
  b2->size = {0.5f, 0.5f};
  w.endBatch();
  EXPECT_EQ(b2->size, Vec2(0.5f, 0.5f));
}

TEST_F(PhysicsQueryTest, PolygonsOfAnyWindingAndManyPoints) {
  std::vector<Vec2> star;  // twelve points, concave, clockwise
  for (int i = 0; i < 12; ++i) {
    // The negative angle makes the winding clockwise. Even points are tips at radius 2 and odd
    // ones are notches at radius 1.
    const float a = -static_cast<float>(i) * kPi / 6, r = i % 2 ? 1.0f : 2.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  auto* p = at("star", {0, 0})->addComponent<PolygonCollider2D>();
  p->points = star;
  EXPECT_EQ(physics().overlapPoint({1.9f, 0}), p);                                  // a tip
  EXPECT_EQ(physics().overlapPoint({0, 0}), p);                                     // the middle
  // At 30 degrees there is a notch at radius 1, so 1.5 is outside. The convex hull reaches 2 * cos
  // 30 = 1.73 there, so a collider that filled in the notches would wrongly be hit.
  EXPECT_EQ(physics().overlapPoint({1.5f * std::cos(kPi / 6), 1.5f * std::sin(kPi / 6)}), nullptr);  // between tips
  p->setPoints({{0, 0}, {1, 0}});  // too few points: an empty collider, not a crash
  EXPECT_EQ(physics().overlapPoint({0.5f, 0}), nullptr);
}

TEST_F(PhysicsQueryTest, OverlapColliderFindsOthersNotItself) {
  auto* probe = circle("probe", {0, 0}, 1);
  // Its left edge is at x = 1, exactly where the probe ends, so touching counts as overlapping.
  box("right", {1.5f, 0}, {1, 1});
  box("far", {3, 0}, {1, 1});
  // The centres are 1.9 apart and the radii add up to 2, so they overlap by 0.1.
  circle("left", {-1.9f, 0}, 1)->isTrigger = true;
  circle("off", {0, 1}, 1)->setEnabled(false);
  box("hidden", {0, -1}, {1, 1})->object()->setLayer(Layers::kIgnoreRaycast);
  // Without a mask the ignored layer is included; the next check passes the default raycast mask
  // and loses "hidden".
  EXPECT_EQ(names(physics().overlapCollider(*probe)), (Names{"right", "left", "hidden"}));
  EXPECT_EQ(names(physics().overlapCollider(*probe, Layers::defaultRaycast())), (Names{"right", "left"}));
}

TEST_F(PhysicsQueryTest, RayHitsComeByDistanceThenCreationOrder) {
  // Created out of distance order, so a result in creation order would fail. The two boxes at x =
  // 10 tie on distance and must fall back to creation order.
  box("third", {15, 0}, {1, 1});
  box("first", {5, 0}, {1, 1});
  box("second", {10, 0}, {1, 1});
  box("secondToo", {10, 0}, {1, 1});
  box("above", {5, 3}, {1, 1});
  box("ignored", {7, 0}, {1, 1})->object()->setLayer(Layers::kIgnoreRaycast);
  circle("round", {-5, 0}, 1);

  // The direction has length 2, yet distances are in world units: the first box's near face is at
  // 5 - 0.5 = 4.5.
  auto hits = physics().raycastAll({0, 0}, {2, 0});
  ASSERT_EQ(hits.size(), 4u);
  const char* order[] = {"first", "second", "secondToo", "third"};
  const float dist[] = {4.5f, 9.5f, 9.5f, 14.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hits[i].collider->object()->name(), order[i]);
    EXPECT_NEAR(hits[i].distance, dist[i], 1e-4f);
  }
  EXPECT_NEAR(hits[0].point.x, 4.5f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);

  // A reach of 10 takes the hits at 4.5, 9.5 and 9.5 and leaves out the one at 14.5. With every
  // layer and no limit, "ignored" joins the four.
  EXPECT_EQ(physics().raycastAll({0, 0}, {1, 0}, 10).size(), 3u);
  EXPECT_EQ(physics().raycastAll({0, 0}, {1, 0}, INFINITY, LayerMask::all()).size(), 5u);
  // A zero direction points nowhere and gives no hits.
  EXPECT_TRUE(physics().raycastAll({0, 0}, {0, 0}).empty());

  // Starting inside: a hit at the start, with the rest behind it.
  hits = physics().raycastAll({5, 0.2f}, {1, 0});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider->object()->name(), "first");
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_EQ(hits[0].point, Vec2(5, 0.2f));
  // Straight down from inside the item above, as an item dropped there asks.
  hits = physics().raycastAll({5, 3}, {0, -1});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->object()->name(), "above");
  EXPECT_EQ(hits[1].collider->object()->name(), "first");
  // From y = 3 down to the lower box's top at 0.5.
  EXPECT_NEAR(hits[1].distance, 2.5f, 1e-4f);

  hits = physics().raycastAll({-5, 5}, {0, -1});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 4, 1e-4f);
  EXPECT_NEAR(hits[0].normal.y, 1, 1e-4f);
}

TEST_F(PhysicsQueryTest, ScenesNameTheCollidersAndTheirFields) {
  registerPhysicsTypes();
  auto fieldsOf = [](const char* type) {
    Names out;
    // An unregistered type gives an empty list, so the comparison fails with a readable message
    // instead of following a null pointer.
    if (const TypeInfo* t = TypeRegistry::instance().find(type))
      for (auto& f : t->fields) out.push_back(f.name);
    return out;
  };
  // The lists are compared in order, so adding, renaming or reordering a field fails here as well.
  EXPECT_EQ(fieldsOf("BoxCollider2D"), (Names{"size", "offset", "isTrigger"}));
  EXPECT_EQ(fieldsOf("CircleCollider2D"), (Names{"radius", "offset", "isTrigger"}));
  EXPECT_EQ(fieldsOf("PolygonCollider2D"), (Names{"points", "offset", "isTrigger"}));
  EXPECT_EQ(fieldsOf("IKChain"), (Names{"target", "chainLength", "iterations"}));
}

}  // namespace

// Items that swing back and forth (yo-yo tweens, a child's drag) must keep broad-phase boxes
// close to their shapes: boxes that grow with every swing make every query and contact pass
// walk most of the room.
TEST_F(PhysicsQueryTest, BroadPhaseBoxesStayCloseUnderBackAndForthMotion) {
  struct Swing {
    Collider* c;
    Vec2 home;
    float amplitude;
    int period;  // steps
  };
  std::vector<Swing> swings;
  for (int i = 0; i < 20; ++i) {
    const Vec2 home{3.0f * static_cast<float>(i % 5), 3.0f * static_cast<float>(i / 5)};
    Collider* c = i % 2 ? static_cast<Collider*>(circle("swing", {home.x, home.y, 0}, 0.5f))
                        : static_cast<Collider*>(box("swing", {home.x, home.y, 0}, {1, 1}));
    // Amplitudes run from 0.5 to 2.4 and periods from 20 to 77 steps, so the items drift out of
    // phase with one another.
    swings.push_back({c, home, 0.5f + 0.1f * static_cast<float>(i), 20 + 3 * i});
  }
  float maxStep = 0;
  for (int step = 1; step <= 1000; ++step) {
    for (auto& s : swings) {
      // Out-and-back along a diagonal, quick in the middle and slow at the ends.
      auto at = [&](int k) {
        const float u = std::sin(2 * kPi * static_cast<float>(k) / static_cast<float>(s.period));
        return s.home + Vec2{s.amplitude * u, 0.5f * s.amplitude * u};
      };
      const Vec2 p = at(step);
      // Step 0 is the home position, where the collider was created, so the first move is measured
      // too.
      maxStep = std::max(maxStep, (p - at(step - 1)).length());
      s.c->object()->setPosition({p.x, p.y, 0});
    }
    physics().step();
  }
  // The broad phase may pad a box by a margin and reach ahead by a few steps of motion.
  const float slack = 0.5f + 4 * maxStep;
  for (auto& s : swings) {
    const Bounds tight = s.c->bounds(), fat = physics().broadPhaseBounds(*s.c);
    EXPECT_LE(fat.extents.x, tight.extents.x + slack) << "collider " << s.c->id();
    EXPECT_LE(fat.extents.y, tight.extents.y + slack) << "collider " << s.c->id();
    // The other side of the bargain: a box that no longer covered its shape would be small enough
    // to pass the checks above, but queries would miss the collider.
    EXPECT_TRUE(fat.contains2D(tight.min().xy()) && fat.contains2D(tight.max().xy()));
  }
  // Queries still see the true shapes where the swings ended.
  for (auto& s : swings) {
    const Vec3 c = s.c->bounds().center;
    const auto hits = physics().overlapPointAll({c.x, c.y});
    // Looks for this collider among the hits, by pointer: neighbours 3 units apart can swing over
    // one another, and they all share one name.
    EXPECT_NE(std::find(hits.begin(), hits.end(), s.c), hits.end());
  }
}
