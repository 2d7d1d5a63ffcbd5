// The orthographic mapping between screen pixels and the world, the choice of the main
// camera, and the Screen service.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Fields.h"

using namespace bm;

namespace {

// Checks the pixel-to-world arithmetic at two aspect ratios, which camera counts as main as
// objects and components are switched off, which sizes the screen accepts, and reading a camera
// field from JSON. Cameras are made through makeCamera in the engine's shared world, and the
// screen is shared too. TearDown therefore resets the engine after each test; the screen test
// relies on starting at 1280 by 720.
class CameraTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  Camera* makeCamera(const char* name, Vec3 pos = {}, const char* tag = nullptr) {
    auto* o = world().createObject(name);
    o->setPosition(pos);
    if (tag) o->setTag(tag);
    return o->addComponent<Camera>();
  }
};

// Compares each component with an absolute tolerance. Floats near 1280 are about 0.0001 apart, so
// a thousandth leaves room for rounding in a round trip.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraTest, ScreenAndWorldMapBothWaysFor16by9And4by3) {
  struct Case {
    int w, h;
    float halfWidth;  // orthographicSize 5 * aspect
  };
  // The leading 5.0f keeps the arithmetic in float, giving 8.889 and 6.667; 16 / 9 on its own
  // would be integer 1.
  for (Case c : {Case{1280, 720, 5.0f * 16 / 9}, Case{1024, 768, 5.0f * 4 / 3}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screen().setSize(c.w, c.h);
    Camera* cam = makeCamera("Main Camera", {3, -2, -10});
    EXPECT_NEAR(cam->halfWidth(), c.halfWidth, 1e-4f);
    const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    expectNear(cam->screenToWorld({W / 2, H / 2, 10}), {3, -2, 0});  // z: camera z + screen z
    // The bottom-left pixel is half a view from the camera: y is -2 - 5 = -7, and x is 3 - 8.889
    // for 16 by 9.
    expectNear(cam->screenToWorld({0, 0, 0}), {3 - c.halfWidth, -7, -10});
    expectNear(cam->screenToWorld({W, H, 0}), {3 + c.halfWidth, 3, -10});  // origin bottom-left, y up
    // The last point lies off the screen, so the mapping must extrapolate and not clamp.
    for (Vec3 s : {Vec3{17, 700, 10}, Vec3{W - 1, 1, 3}, Vec3{-50, H + 40, 0}}) expectNear(cam->worldToScreen(cam->screenToWorld(s)), s);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-4.5f, 2.25f, 1}}) expectNear(cam->screenToWorld(cam->worldToScreen(p)), p);

    cam->orthographicSize = 2.5f;  // zooming in halves what is seen
    expectNear(cam->screenToWorld({W, H, 0}), {3 + c.halfWidth / 2, 0.5f, -10});
    cam->orthographicSize = 0;  // bad data must not fold the world into a point
    expectNear(cam->worldToScreen(cam->screenToWorld({10, 20, 0})), {10, 20, 0});
    // TearDown runs only after the whole test, so this case's camera must go before the next case
    // makes its own.
    world().clear();
  }
}

TEST_F(CameraTest, MainCameraIsTheActiveTaggedOneElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = makeCamera("Ui Camera");
  EXPECT_EQ(Camera::main(), first);
  Camera* tagged = makeCamera("Main Camera", {}, "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->obj().setActive(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->obj().setActive(true);
  // The object is active again here, so only the component's own enabled flag rules this camera
  // out.
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  // Both cameras are now unusable, and the fallback must give null, not an inactive camera.
  first->obj().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenRefusesEmptySizesAndSafeAreaFollowsUntilSet) {
  EXPECT_EQ(screen().width(), 1280);
  EXPECT_EQ(screen().height(), 720);
  EXPECT_EQ(screen().safeArea(), (Rect{0, 0, 1280, 720}));
  screen().setSize(0, 0);  // a minimised window
  screen().setSize(-5, 100);
  EXPECT_EQ(screen().width(), 1280);
  screen().setSize(800, 600);
  EXPECT_EQ(screen().safeArea(), (Rect{0, 0, 800, 600}));
  screen().setSafeArea({40, 0, 720, 600});
  // Once a safe area has been set, a resize no longer replaces it.
  screen().setSize(1000, 600);
  EXPECT_EQ(screen().safeArea(), (Rect{40, 0, 720, 600}));
  // A zero width is refused and the earlier area stays.
  screen().setSafeArea({0, 0, 0, 10});
  EXPECT_EQ(screen().safeArea(), (Rect{40, 0, 720, 600}));
}

TEST_F(CameraTest, SceneFilesNameCameraFields) {
  registerCameraTypes();
  const TypeInfo* t = TypeRegistry::instance().find("Camera");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->field("orthographicSize"), nullptr);
  ASSERT_NE(t->field("background"), nullptr);
  auto c = t->create();
  // A plain number needs no object or asset lookup, so stubs that return null are enough for the
  // read.
  struct NoContext : FieldContext {
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
    std::shared_ptr<const void> loadAsset(std::string_view, const std::string&) override { return nullptr; }
    void error(const std::string&) override {}
  } ctx;
  ASSERT_TRUE(t->field("orthographicSize")->read(*c, Json(7.5), ctx));
  EXPECT_EQ(static_cast<Camera&>(*c).orthographicSize, 7.5f);
}

}  // namespace
