// Press, drag and release on colliders through the primary pointer: which collider a press
// lands on, that the drag and release go to the pressed object, and that the UI in front
// keeps presses from reaching the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRoute.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

using namespace bm;

namespace {

using Log = std::vector<std::string>;

struct PressLog : Behaviour {
  Log* log = nullptr;
  void onPointerDown() override { log->push_back(obj().name() + " down"); }
  void onPointerDrag() override { log->push_back(obj().name() + " drag"); }
  void onPointerUp() override { log->push_back(obj().name() + " up"); }
};

// The camera sees 1280x720 pixels as 17.8x10 units: the screen centre is world (0, 0) and
// one unit is 72 pixels.
constexpr Vec2 kCentre{640, 360};
Vec2 screenAt(Vec2 world) { return {kCentre.x + world.x * 72, kCentre.y + world.y * 72}; }

class PhysicsPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* cam = w.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->orthographicSize = 5;
  }
  void TearDown() override { Engine::reset(); }
  World& w = Engine::get().world();
  Log log;

  SceneObject* pressable(const char* name, Vec3 pos, Vec2 size = {1, 1}) {
    auto* o = w.createObject(name);
    o->setPosition(pos);
    o->addComponent<BoxCollider2D>()->size = size;
    o->addComponent<PressLog>()->log = &log;
    return o;
  }
  void frame() { Engine::get().frame(1.0f / 60); }
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
  Log tap(Vec2 world) {
    input().touchDown(0, screenAt(world));
    frame();
    input().touchUp(0, screenAt(world));
    frame();
    return take();
  }
};

TEST_F(PhysicsPointerTest, PressDragAndReleaseGoToThePressedObject) {
  pressable("cup", {2, 1});
  input().touchDown(0, screenAt({2.2f, 1.1f}));
  frame();
  EXPECT_EQ(take(), Log{"cup down"});
  EXPECT_EQ(physics().pressedObject(), w.find("cup"));
  input().touchMove(0, screenAt({4, 1}));
  frame();
  frame();  // held still: a drag every frame
  EXPECT_EQ(take(), (Log{"cup drag", "cup drag"}));
  input().touchUp(0, screenAt({6, 3}));  // released far off the cup: still its release
  frame();
  EXPECT_EQ(take(), Log{"cup up"});
  frame();
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(physics().pressedObject(), nullptr);
}

// "On top" is what is drawn in front: sorting layer, then order, then the newer; world z
// plays no part, and an object that draws nothing is behind anything drawn.
TEST_F(PhysicsPointerTest, PressLandsOnTheColliderDrawnInFront) {
  struct Thing {
    const char* name;
    const char* layer;  // nullptr: draws nothing
    int order;
    float z;
  };
  struct Case {
    const char* what;
    std::vector<Thing> objects;  // in creation order
    const char* ignored;         // put on "Ignore Raycast"
    Log expect;
  };
  const Case cases[] = {
      {"higher order in front", {{"front", "Default", 5, 0}, {"back", "Default", 2, 0}}, nullptr, {"front down", "front up"}},
      {"a later layer beats a higher order",
       {{"floor", "Background", 50, 0}, {"cup", "Default", 1, 0}}, nullptr, {"cup down", "cup up"}},
      {"world z plays no part", {{"near", "Default", 1, -5}, {"far", "Default", 3, 5}}, nullptr, {"far down", "far up"}},
      {"same rank: the newer", {{"old", "Default", 4, 0}, {"new", "Default", 4, 0}}, nullptr, {"new down", "new up"}},
      {"drawn beats undrawn", {{"picture", "Background", 0, 0}, {"area", nullptr, 0, 0}}, nullptr,
       {"picture down", "picture up"}},
      {"two undrawn: the newer", {{"first", nullptr, 0, 0}, {"second", nullptr, 0, 0}}, nullptr,
       {"second down", "second up"}},
      {"ignore raycast is passed over", {{"under", "Default", 0, 0}, {"glass", "Default", 9, 0}}, "glass",
       {"under down", "under up"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SceneObject*> made;
    for (auto& t : c.objects) {
      made.push_back(pressable(t.name, {0, 0, t.z}));
      if (t.layer) {
        auto* sr = made.back()->addComponent<SpriteRenderer>();
        sr->sortingLayerName = t.layer;
        sr->sortingOrder = t.order;
      }
    }
    if (c.ignored) w.find(c.ignored)->setLayer(Layers::kIgnoreRaycast);
    EXPECT_EQ(tap({0.1f, 0.1f}), c.expect);
    for (auto* o : made) w.destroy(o);
    frame();
  }
}

TEST_F(PhysicsPointerTest, PressesThatReachNoOne) {
  auto* cup = pressable("cup", {0, 0});
  EXPECT_EQ(tap({3, 3}), Log{});  // on nothing

  cup->getComponent<PressLog>()->setEnabled(false);  // a disabled behaviour hears nothing
  EXPECT_EQ(tap({0, 0}), Log{});
  cup->getComponent<PressLog>()->setEnabled(true);
  cup->getComponent<Collider>()->setEnabled(false);  // nor does one without a live collider
  EXPECT_EQ(tap({0, 0}), Log{});
  cup->getComponent<Collider>()->setEnabled(true);
  EXPECT_EQ(tap({0, 0}), (Log{"cup down", "cup up"}));
}

TEST_F(PhysicsPointerTest, PressedObjectDestroyedWhileHeld) {
  auto* cup = pressable("cup", {0, 0});
  input().touchDown(0, screenAt({0, 0}));
  frame();
  w.destroy(cup);
  frame();  // gone at the end of this frame; no drag to an object being destroyed
  input().touchUp(0, screenAt({0, 0}));
  frame();
  EXPECT_EQ(take(), Log{"cup down"});
}

TEST_F(PhysicsPointerTest, UiInFrontTakesThePress) {
  pressable("cup", {0, 0});
  auto* canvas = w.createObject("Canvas");
  canvas->addComponent<Canvas>();
  auto* panel = w.createObject("Panel", canvas);
  panel->addComponent<RectTransform>()->sizeDelta = {200, 200};  // the middle of the screen
  panel->addComponent<Image>();
  ui();  // the UI service takes part from now on
  EXPECT_EQ(tap({0, 0}), Log{});
  panel->setActive(false);
  EXPECT_EQ(tap({0, 0}), (Log{"cup down", "cup up"}));
}

}  // namespace

namespace {

// The route decides once, when the finger goes down: a press that began on the UI stays the
// UI's wherever the finger goes, and one that began in the world stays the world's.
TEST_F(PhysicsPointerTest, APressBelongsToWhereItWentDown) {
  pressable("cup", {4, 0});
  auto* canvas = w.createObject("Canvas");
  canvas->addComponent<Canvas>();
  auto* panel = w.createObject("Panel", canvas);
  panel->addComponent<RectTransform>()->sizeDelta = {200, 200};  // the middle of the screen
  panel->addComponent<Image>();
  frame();

  input().touchDown(0, screenAt({0, 0}));  // on the panel
  frame();
  EXPECT_TRUE(pointerRoute().uiHasPress());
  input().touchMove(0, screenAt({4, 0}));  // onto the cup
  frame();
  EXPECT_TRUE(pointerRoute().uiHasPress()) << "still the UI's";
  EXPECT_FALSE(pointerRoute().pointerOverUI());
  input().touchUp(0, screenAt({4, 0}));
  frame();
  EXPECT_EQ(take(), Log{}) << "the cup heard nothing of it";
  frame();
  EXPECT_FALSE(pointerRoute().uiHasPress()) << "between presses nobody has one";

  input().touchDown(0, screenAt({4, 0}));  // on the cup
  frame();
  input().touchMove(0, screenAt({0, 0}));  // over the panel
  frame();
  EXPECT_FALSE(pointerRoute().uiHasPress());
  input().touchUp(0, screenAt({0, 0}));
  frame();
  EXPECT_EQ(take(), (Log{"cup down", "cup drag", "cup up"}));
}

}  // namespace
