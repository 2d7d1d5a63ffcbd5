// The UI: anchored layout at different window shapes, button clicks from the pointer and
// from scripts, authored click calls, what counts as "over the UI", and fill geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/assets/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/engine/FrameStep.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {


// What an authored click calls.
class DoorProbe : public Behaviour {
 public:
  int opened = 0;
  std::vector<std::string> knocks;
  void open() { ++opened; }
  void knock(const std::string& who) { knocks.push_back(who); }
  // Scene files call these methods by the names given here, so "Open" and "Knock" must match the
  // "call" texts in the scenes below. The two signatures differ on purpose: open() takes nothing
  // and knock() takes a text, which is what the argument checks at load are tested against.
  static void declareFields(Fields<DoorProbe>& f) { f.method("Open", &DoorProbe::open).method("Knock", &DoorProbe::knock); }
};

// Where an element sits, in canvas units. The tests fill it by position as anchorMin, anchorMax,
// pivot, pos, size, so reordering the fields would silently change their layouts. Left as {}, it
// is a 100 x 100 box in the middle of its parent.
struct RectSpec {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, pos{0, 0}, size{100, 100};
};

// Builds small canvases in code and drives them through real engine frames. Tests that do not set
// a window size count on one canvas unit per pixel and a middle at (640, 360). Objects belong to
// the world, so the raw pointers handed out by the helpers are good only until they are destroyed
// or the engine is reset.
class UITest : public ::testing::Test {
 protected:
  // Scene files name components by text, so the probe has to be registered before a test loads a
  // scene that uses it.
  void SetUp() override { TypeRegistry::instance().add<DoorProbe>("UITestDoorProbe"); }
  void TearDown() override { Engine::reset(); }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  // Scenes are looked up under the roots last given to assets().setRoots, so that call must come
  // first. The reason for a refusal is left in lastErrors_.
  bool loadWith(const fs::path&, const std::string& scene) { return scenes().loadSceneNow(scene, lastErrors_); }
  std::string lastErrors_;
  SceneObject* canvas(const std::string& name = "Canvas", int order = 0) {
    SceneObject* o = world().createObject(name);
    o->addComponent<Canvas>()->sortingOrder = order;
    o->addComponent<RectTransform>();
    return o;
  }
  // The fields are written straight into the component, with no layout call here. Run a frame, or
  // ask the UI to lay out, before reading rect().
  static RectTransform* element(const std::string& name, SceneObject* parent, const RectSpec& s) {
    SceneObject* o = world().createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = s.anchorMin;
    rt->anchorMax = s.anchorMax;
    rt->pivot = s.pivot;
    rt->anchoredPosition = s.pos;
    rt->sizeDelta = s.size;
    return rt;
  }
  // The Image gives the button a surface the pointer can hit. The listener keeps the address in
  // `clicks`, so the counter must outlive any click; pass nullptr to count nothing.
  Button* button(const std::string& name, SceneObject* parent, const RectSpec& s, int* clicks) {
    RectTransform* rt = element(name, parent, s);
    rt->object()->addComponent<Image>();
    auto* b = rt->object()->addComponent<Button>();
    if (clicks) b->addListener([clicks] { ++*clicks; });
    return b;
  }
  static Vec2 centre(const RectTransform* rt) {
    const Rect r = rt->rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // The frame between down and up lets the UI see the press before the release. The second frame
  // handles the release, so a click has already been delivered when this returns. Different points
  // for down and up make a finger that slides.
  static void tap(Vec2 down, Vec2 up) {
    input().touchDown(0, down);
    frames(1);
    input().touchUp(0, up);
    frames(1);
  }
};

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

// Expected values follow from anchors, then offsets, then the canvas scale. BottomBar spans the
// full width less 40: 1280 - 40 = 1240 wide, starting at 20. At 2340x1080 the canvas is 1560 units
// wide, so the bar is 1520 units, and at 1.5 pixels per unit that is 2280 pixels starting at 30.
TEST_F(UITest, AnchorsAndOffsetsLayOutAtTwoWindowShapes) {
  SceneObject* c = canvas();
  struct Case {
    const char* name;
    const char* parent;  // nullptr: the canvas
    RectSpec spec;
    float localScale;
    Rect at1280x720, at2340x1080;  // screen pixels
  } cases[] = {
      {"Centre", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, 1,
       {540, 310, 200, 100}, {1020, 465, 300, 150}},
      {"BottomLeft", nullptr, {{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}}, 1, {20, 30, 100, 50}, {30, 45, 150, 75}},
      {"TopRight", nullptr, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 80}}, 1, {1190, 630, 80, 80}, {2205, 945, 120, 120}},
      {"BottomBar", nullptr, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 100}}, 1, {20, 10, 1240, 100}, {30, 15, 2280, 150}},
      {"Label", "Centre", {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 20}}, 1, {545, 385, 50, 20}, {1027.5f, 577.5f, 75, 30}},
      {"Doubled", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, 2,
       {540, 260, 200, 200}, {1020, 390, 300, 300}},
      {"InDoubled", "Doubled", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}}, 1, {720, 440, 20, 20}, {1290, 660, 30, 30}},
  };
  std::vector<RectTransform*> rts;
  for (const Case& k : cases) {
    // A named parent must stand earlier in the table than its children, because it is looked up
    // among the elements made so far.
    SceneObject* parent = k.parent ? c->findChild(k.parent) : c;
    ASSERT_TRUE(parent) << k.name;
    RectTransform* rt = element(k.name, parent, k.spec);
    // Scale works about the pivot and passes down to children. Doubled grows from 100 to 200
    // around (640, 360), giving 540, 260; InDoubled, 10 units wide, comes out 20 pixels wide
    // against its top right corner.
    rt->object()->setLocalScale({k.localScale, k.localScale, 1});
    rts.push_back(rt);
  }
  for (int shape = 0; shape < 2; ++shape) {
    // The same elements are laid out again in the second shape, so this also shows that a resize
    // reaches rectangles already placed.
    shape == 0 ? screen().setSize(1280, 720) : screen().setSize(2340, 1080);
    frames(1);
    for (size_t i = 0; i < std::size(cases); ++i)
      expectRect(rts[i]->rect(), shape == 0 ? cases[i].at1280x720 : cases[i].at2340x1080,
                 std::string(cases[i].name) + (shape == 0 ? " at 1280x720" : " at 2340x1080"));
  }
  // The loop ends in the 2340x1080 shape: 1080 / 720 = 1.5 pixels per unit, and 2340 / 1.5 = 1560
  // units across.
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->scaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(c->getComponent<Canvas>()->size().x, 1560.0f);
}

// The layout is redone only when something it depends on changes: every kind of change
// must show at the next frame, exactly as a layout from scratch would place it.
TEST_F(UITest, LayoutFollowsEveryChangeThatMovesAnElement) {
  SceneObject* c = canvas("Back");
  SceneObject* front = canvas("Front", 1);
  RectTransform* panel = element("Panel", c, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}});
  RectTransform* knob = element("Knob", panel->object(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
  // Changes to Panel and Holder must still reach Deep through this object, which the layout has no
  // rectangle for.
  SceneObject* holder = world().createObject("Holder", panel->object());  // no rectangle of its own
  RectTransform* deep = element("Deep", holder, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}});
  RectTransform* badge = element("Badge", front, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {30, 30}});
  frames(1);
  struct Case {
    const char* what;
    std::function<void()> change;
    RectTransform* watched;
    bool moves;  // the watched rectangle changes (false: it comes or goes)
  };
  // Still null while the table below is built, so that row carries a null `watched` and its change
  // fills this in by reference.
  RectTransform* added = nullptr;
  // The rows build on each other: nothing is undone between them, and each "on again" needs the
  // row before it. Adding or moving a row changes the starting state of those that follow.
  const Case cases[] = {
      {"a field written directly", [&] { knob->anchoredPosition = {30, 40}; }, knob, true},
      {"the parent's size", [&] { panel->sizeDelta = {600, 300}; }, knob, true},
      {"the parent's scale", [&] { panel->object()->setLocalScale({2, 2, 1}); }, deep, true},
      {"pivot and anchors", [&] { knob->pivot = {1, 1}; knob->anchorMin = knob->anchorMax = {1, 1}; }, knob, true},
      {"the safe area", [&] { knob->fitSafeArea = true; screen().setSafeArea({100, 0, 1080, 720}); }, knob, true},
      {"the window", [&] { screen().setSize(2340, 1080); }, badge, true},
      {"a canvas field", [&] { front->getComponent<Canvas>()->referenceResolution = {640, 360}; }, badge, true},
      {"a parent without a rectangle switched off", [&] { holder->setActive(false); }, deep, false},
      {"and on again", [&] { holder->setActive(true); }, deep, false},
      {"moved under another canvas", [&] { deep->object()->setParent(front, false); }, deep, true},
      {"a new element", [&] { added = element("Added", c, {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}}); }, nullptr, false},
      {"a canvas switched off", [&] { c->getComponent<Canvas>()->setEnabled(false); }, knob, false},
      {"and on again", [&] { c->getComponent<Canvas>()->setEnabled(true); }, knob, false},
  };
  for (const Case& k : cases) {
    RectTransform* watched = k.watched;
    const Rect before = watched ? watched->rect() : Rect{};
    // An element that does not exist yet counts as not laid out, so the "new element" row passes
    // only if it has been placed after one frame.
    const bool wasLaid = watched && watched->laidOut();
    k.change();
    frames(1);
    if (!watched) watched = added;
    const Rect after = watched->rect();
    const bool laid = watched->laidOut();
    if (k.moves) {
      // A stale layout would leave the old rectangle here. The comparison is exact, so a row
      // marked as moving has to shift its element in a way that shows.
      EXPECT_FALSE(after == before) << k.what;
    } else {
      // For things that come or go the rectangle itself proves nothing; what has to flip is
      // whether the element is laid out.
      EXPECT_NE(laid, wasLaid) << k.what;
    }
    ui().markLayoutDirty();  // from scratch: the same places
    // Laid out directly, without a frame, so nothing else can change between the two results being
    // compared.
    ui().layout();
    EXPECT_EQ(watched->laidOut(), laid) << k.what;
    if (laid) expectRect(watched->rect(), after, k.what);
  }
}

// The knobs are placed by offsets from the panel's middle, so the risk is one hanging over the
// edge. SoundKnob reaches 235 + 45 = 280 units down, inside the panel's half height of 300.
TEST_F(UITest, SettingsPanelAndItsKnobsFitOnPhoneTabletAndDesktopShapes) {
  SceneObject* c = canvas();
  RectTransform* panel = element("Settings", c, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 600}});
  RectTransform* music = element("MusicKnob", panel->object(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {125.7f, 142}, {90, 90}});
  RectTransform* sound = element("SoundKnob", panel->object(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {181, -235}, {90, 90}});
  // The small slack absorbs rounding when edges are scaled to pixels; touching edges count as
  // inside.
  auto inside = [](const Rect& in, const Rect& out) {
    return in.x >= out.x - 1e-3f && in.y >= out.y - 1e-3f && in.x + in.w <= out.x + out.w + 1e-3f &&
           in.y + in.h <= out.y + out.h + 1e-3f;
  };
  // 800x480 is the smallest: 480 / 720 gives two thirds of a pixel per unit, so the 700 x 600
  // panel becomes about 467 x 400 and still fits.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1024, 768}, std::pair{800, 480}}) {
    screen().setSize(w, h);
    frames(1);
    const Rect screenRect{0, 0, float(w), float(h)};
    EXPECT_TRUE(inside(panel->rect(), screenRect)) << w << "x" << h;
    EXPECT_TRUE(inside(music->rect(), panel->rect())) << w << "x" << h;
    EXPECT_TRUE(inside(sound->rect(), panel->rect())) << w << "x" << h;
    EXPECT_NEAR(panel->rect().h, 600.0f * h / 720.0f, 1e-2f);  // matched by height
  }
}

TEST_F(UITest, SafeAreaElementsStayOutOfTheNotch) {
  SceneObject* c = canvas();
  // Anchors at opposite corners with no size offset make the element fill its parent, which here
  // would be the whole canvas, notch included.
  RectTransform* hud = element("Hud", c, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  hud->fitSafeArea = true;
  RectTransform* back = element("Back", hud->object(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}});
  screen().setSize(2340, 1080);
  screen().setSafeArea({120, 0, 2100, 1080});
  frames(1);
  expectRect(hud->rect(), {120, 0, 2100, 1080}, "hud");
  // The child follows the inset parent without a flag of its own. Its 100 units are 150 pixels at
  // this scale, so from the top left of the safe area it spans 120 to 270 across and 930 to 1080
  // up.
  expectRect(back->rect(), {120, 930, 150, 150}, "back button");
}

TEST_F(UITest, PressAndReleaseInsideClicksOnceWithAPressedLookAndBounce) {
  SceneObject* c = canvas();
  int clicks = 0;
  Button* b = button("Play", c, {}, &clicks);
  frames(1);
  RectTransform* rt = b->getComponent<RectTransform>();
  const Vec2 at = centre(rt);
  input().touchDown(0, at);
  // One frame delivers the press. It selects the button and marks it pressed, but the click has to
  // wait for the release.
  frames(1);
  EXPECT_TRUE(ui().isPointerOverUI());
  EXPECT_TRUE(ui().hasSelection());
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(clicks, 0);
  frames(1);
  EXPECT_NEAR(rt->rect().w, 90.0f, 1e-3f);  // pressed: shrunk to 0.9 about its pivot
  EXPECT_NEAR(centre(rt).x, at.x, 1e-3f);
  const auto& items = ui().buildDrawList();
  // The button's object carries a single Image, and the canvas adds nothing to draw, so the tint
  // can be read from the first item.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].color, b->pressedColor);
  input().touchUp(0, at);
  frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui().hasSelection());
  frames(12);  // 0.2 s: the bounce is over
  EXPECT_FLOAT_EQ(b->pressScale(), 1.0f);
  EXPECT_NEAR(rt->rect().w, 100.0f, 1e-3f);
  // Half a second more with no input: neither the held press nor the end of the bounce may raise a
  // second click.
  frames(30);
  EXPECT_EQ(clicks, 1);

  input().touchDown(0, at);  // down and up fed within one frame: input spreads them over two
  input().touchUp(0, at);
  // Both frames are needed: the press lands in the first and the release in the second. After one
  // frame the click would still be pending.
  frames(2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UITest, ReleaseOutsideDisabledButtonsAndStrayPressesDoNotClick) {
  SceneObject* c = canvas();
  int clicks = 0;
  Button* b = button("Play", c, {}, &clicks);
  frames(1);
  // The button covers 590 to 690 across and 310 to 410 up, so `away` at (10, 10) is well clear of
  // it.
  const Vec2 at = centre(b->getComponent<RectTransform>());
  const Vec2 away{10, 10};
  tap(at, away);  // pressed, then slid off and released outside
  EXPECT_EQ(clicks, 0);
  tap(away, at);  // pressed outside, released inside
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui().hasSelection());

  b->interactable = false;
  tap(at, at);
  EXPECT_EQ(clicks, 0);
  input().touchDown(0, at);
  frames(1);
  EXPECT_TRUE(ui().isPointerOverUI());  // a disabled button still covers the world
  EXPECT_FALSE(ui().hasSelection());
  // Lifts the finger so that the next case starts with no press held over.
  input().touchUp(0, at);
  frames(1);

  b->interactable = true;
  input().touchDown(0, at);
  frames(1);
  // The press was accepted while the button was enabled, so the state must be looked at again on
  // release.
  b->interactable = false;  // switched off while held
  input().touchUp(0, at);
  frames(1);
  EXPECT_EQ(clicks, 0);

  b->interactable = true;
  input().touchDown(0, at);
  frames(1);
  // Hiding the held button must drop the selection as well as the click, or the UI would go on
  // holding an object that is switched off.
  b->object()->setActive(false);
  input().touchUp(0, at);
  frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui().hasSelection());
}

TEST_F(UITest, TopmostButtonTakesThePointer) {
  SceneObject* low = canvas("Low", 0);
  SceneObject* high = canvas("High", 5);
  world().destroy(low);  // recreate low after high: drawing order follows sortingOrder, not creation
  frames(1);
  low = canvas("Low", 0);
  int under = 0, over = 0, top = 0;
  button("Under", low, {}, &under);
  button("Over", low, {}, &over);   // later sibling: drawn on top of Under
  frames(1);
  // Under and Over share the default rectangle, so this one point lies on both and only their
  // order decides which is hit.
  const Vec2 at = centre(low->findChild("Under")->getComponent<RectTransform>());
  tap(at, at);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(over, 1);
  button("Top", high, {}, &top);
  frames(1);
  tap(at, at);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(top, 1);
  // A plain image (a panel) on top blocks the buttons below it.
  element("Blocker", high, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})->object()->addComponent<Image>();
  frames(1);
  tap(at, at);
  // Still one click for Over and one for Top: the blocked tap reached none of the three.
  EXPECT_EQ(top + over + under, 2);
  // Asking what button is at the point gives null rather than the nearest button underneath, since
  // the topmost target there has no Button.
  EXPECT_EQ(ui().buttonAt(at), nullptr);
}

// The panel covers 0 to 200 both ways, so (100, 100) is on it and (250, 100) is just to its right.
// (1180, 670) is the middle of the label's box and (640, 360) is bare canvas.
TEST_F(UITest, PointerIsOverUIOnlyAboveRaycastTargetsOfActiveCanvases) {
  SceneObject* c = canvas();
  RectTransform* panel = element("Panel", c, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  auto* img = panel->object()->addComponent<Image>();
  RectTransform* label = element("Label", c, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}});
  label->object()->addComponent<Text>()->text = "Boo!";
  struct Case {
    Vec2 at;
    bool over;
  } cases[] = {{{100, 100}, true}, {{250, 100}, false}, {{1180, 670}, false} /* text is not a target */, {{640, 360}, false}};
  for (const Case& k : cases) {
    input().touchDown(0, k.at);
    frames(1);
    EXPECT_EQ(ui().isPointerOverUI(), k.over) << k.at.x << "," << k.at.y;
    input().touchUp(0, k.at);
    frames(1);
  }
  input().touchDown(0, {100, 100});
  frames(1);
  // Changed while the finger stays down: the answer must follow the current state and not the one
  // at the moment of the press.
  img->raycastTarget = false;
  frames(1);
  EXPECT_FALSE(ui().isPointerOverUI());
  // Put back first, so that the switched off canvas is the sole reason for the next answer.
  img->raycastTarget = true;
  c->setActive(false);
  frames(1);
  EXPECT_FALSE(ui().isPointerOverUI());
  EXPECT_FALSE(panel->laidOut());
}

TEST_F(UITest, ScriptsClickButtonsByPath) {
  SceneObject* c = canvas();
  SceneObject* menu = world().createObject("Menu", c);
  int clicks = 0;
  Button* b = button("Play", menu, {}, &clicks);
  // No frame has run yet. A scripted click goes by path and needs neither a layout nor a pointer,
  // and its listeners have run by the time it returns.
  EXPECT_TRUE(ui().clickButton("Canvas/Menu/Play"));
  EXPECT_EQ(clicks, 1);
  struct Case {
    const char* path;
    std::function<void()> setup;
  } refused[] = {
      {"Canvas/Menu/Nope", [] {}},
      {"Canvas/Menu", [] {}},  // no Button there
      {"Canvas/Menu/Play", [b] { b->interactable = false; }},
      {"Canvas/Menu/Play", [b, menu] { b->interactable = true; menu->setActive(false); }},
  };
  // The setups pile up. The last one enables the button again before hiding its parent, so the
  // refusal there comes from the inactive menu alone.
  for (auto& k : refused) {
    k.setup();
    EXPECT_FALSE(ui().clickButton(k.path)) << k.path;
  }
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, AuthoredClickCallsResolveAtLoadAndCallTheOperation) {
  const fs::path dir = fs::temp_directory_path() / "bm_ui_authored_click";
  // Clears what an earlier run may have left, since a failed ASSERT returns before the clean-up at
  // the end.
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  registerUiTypes();
  // Must come before the first load: scene names are resolved against this folder and its
  // catalogue.
  assets().setRoots(dir.string(), (dir / "gen").string());
  std::ofstream(dir / "scenes" / "catalogue.json") << R"({"scenes": ["Hall", "Broken", "Typo"]})";
  // The object exists but the operation is misspelt, so this scene tests the lookup of the name on
  // the component.
  std::ofstream(dir / "scenes" / "Typo.json") << R"({"objects": [
      {"name": "Door", "components": [{"type": "UITestDoorProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Open", "components": [{"type": "RectTransform"},
          {"type": "Button", "onClick": [{"object": "Door", "call": "Opne"}]}]}]}]})";
  // The button is centred by default and 120 x 60, so a tap at (640, 360) hits it. Its two calls
  // both open the door, one finding the component itself and one naming it, so a single click adds
  // 2.
  std::ofstream(dir / "scenes" / "Hall.json") << R"({"objects": [
      {"name": "Door", "components": [{"type": "UITestDoorProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Open", "components": [
          {"type": "RectTransform", "sizeDelta": [120, 60]},
          {"type": "Image", "color": "#ffcc00"},
          {"type": "Button", "onClick": [{"object": "Door", "call": "Open"}, {"object": "Door", "call": "Open", "component": "UITestDoorProbe"}]},
          {"type": "Text", "text": "Open", "fontSize": 30, "alignment": "middleCenter"}]}]}]})";
  // Here the operation name is fine but no object called Cellar exists.
  std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Open", "components": [{"type": "RectTransform"},
          {"type": "Button", "onClick": [{"object": "Cellar", "call": "Open"}]}]}]}]})";
  std::string errors;
  ASSERT_TRUE(scenes().loadSceneNow("Hall", errors)) << errors;
  auto* door = world().findPath("Door")->getComponent<DoorProbe>();
  frames(1);
  tap({640, 360}, {640, 360});
  EXPECT_EQ(door->opened, 2);
  EXPECT_TRUE(ui().clickButton("Canvas/Open"));
  EXPECT_EQ(door->opened, 4);
  frames(20);  // past the bounce: drawn at full size
  const auto& items = ui().buildDrawList();
  // One object gives two items, its Image first and its Text second, so the words land on top of
  // the background.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(items[1].text, "Open");
  EXPECT_FLOAT_EQ(items[1].fontPx, 30.0f);

  // A bad call has to fail the load, not wait for the first click. The message must give both the
  // missing object and the field it came from.
  EXPECT_FALSE(scenes().loadSceneNow("Broken", errors));
  EXPECT_NE(errors.find("Cellar"), std::string::npos) << errors;
  EXPECT_NE(errors.find("onClick"), std::string::npos) << errors;
  EXPECT_FALSE(scenes().loadSceneNow("Typo", errors));
  EXPECT_NE(errors.find("\"Opne\""), std::string::npos) << errors;
  // Besides the wrong name, the message has to offer the operations that do exist.
  EXPECT_NE(errors.find("UITestDoorProbe.Open"), std::string::npos) << errors;
  fs::remove_all(dir);
}

TEST_F(UITest, AClickCallCarriesItsTextToAnOperationThatTakesOne) {
  const fs::path dir = fs::temp_directory_path() / "bm_ui_click_arg";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  registerUiTypes();
  assets().setRoots(dir.string(), (dir / "gen").string());
  std::ofstream(dir / "scenes" / "catalogue.json") << R"({"scenes": ["Keys", "Bad"]})";
  // A and B call the same operation with different texts. B has a second call with no text, to
  // show that an argument belongs to its own entry and does not spill into the next.
  std::ofstream(dir / "scenes" / "Keys.json") << R"({"objects": [
      {"name": "Door", "components": [{"type": "UITestDoorProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"},
          {"type": "Button", "onClick": [{"object": "Door", "call": "Knock", "arg": "a"}]}]},
        {"name": "B", "components": [{"type": "RectTransform"},
          {"type": "Button", "onClick": [{"object": "Door", "call": "Knock", "arg": "b"}, {"object": "Door", "call": "Open"}]}]}]}]})";
  ASSERT_TRUE(loadWith(dir, "Keys")) << lastErrors_;
  auto* door = world().findPath("Door")->getComponent<DoorProbe>();
  frames(1);
  // B goes first, against the order in the file, so the recorded knocks show which button was
  // clicked and not how the scene lists them.
  EXPECT_TRUE(ui().clickButton("Canvas/B"));
  EXPECT_TRUE(ui().clickButton("Canvas/A"));
  EXPECT_EQ(door->knocks, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(door->opened, 1);
  EXPECT_EQ(ui().currentSelectedObject(), world().findPath("Canvas/A")) << "the button that was just clicked";
  // A text where none is taken, and none where one is needed, are refused when the scene loads.
  struct Bad {
    const char* call;
    const char* needle;
  } bad[] = {{R"({"object": "Door", "call": "Open", "arg": "x"})", "takes no argument"},
             {R"({"object": "Door", "call": "Knock"})", "needs a text"},
             {R"({"object": "Door", "call": "Knock", "arg": 3})", "must be a text"}};
  for (const Bad& b : bad) {
    // Rewritten on each pass. The unnamed stream closes at the end of this statement, so the whole
    // text is on disk before the load reads it.
    std::ofstream(dir / "scenes" / "Bad.json") << std::string(R"({"objects": [
      {"name": "Door", "components": [{"type": "UITestDoorProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "K", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [)") + b.call + "]}]}]}]}";
    EXPECT_FALSE(loadWith(dir, "Bad")) << b.call;
    EXPECT_NE(lastErrors_.find(b.needle), std::string::npos) << lastErrors_;
  }
  fs::remove_all(dir);
}

TEST_F(UITest, ACopyOfAnImageKeepsItsFillAndType) {
  registerUiTypes();
  SceneObject* c = canvas();
  SceneObject* o = world().createObject("Bar", c);
  o->addComponent<RectTransform>();
  auto* img = o->addComponent<Image>();
  img->type = ImageType::Sliced;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.4f;
  // The source was set up in code and not from a scene file, so its current field values are what
  // the copy must carry.
  SceneObject* copy = scenes().instantiate(o, c);
  ASSERT_NE(copy, nullptr);
  auto* ci = copy->getComponent<Image>();
  ASSERT_NE(ci, nullptr);
  EXPECT_EQ(ci->type, ImageType::Sliced);
  EXPECT_EQ(ci->fillMethod, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(ci->fillAmount, 0.4f);
}

// Area of a triangle fan, centre first.
float fanArea(const std::vector<MeshVertex>& v) {
  float a = 0;
  // Vertex 0 is shared by the triangles, and each neighbouring pair after it closes one. Fewer
  // than three vertices give an area of 0.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    const Vec2 p = v[i].position - v[0].position, q = v[i + 1].position - v[0].position;
    // Half the cross product is the triangle's area. Dropping the sign lets both fill directions
    // use the same expected value, but a fan folding back on itself would be counted twice, which
    // is why the walk below checks direction.
    a += std::fabs(p.x * q.y - p.y * q.x) * 0.5f;
  }
  return a;
}

// A full turn is 64 steps, so the vertex count is the centre, the start point, 64 x amount steps,
// and any corner that falls between steps. Half of the 200 x 100 box gives 1 + 1 + 32 + 2 = 36. On
// a square the corners lie at 45 degrees, exactly 8 steps, and add nothing. An area of -1 means it
// is not checked.
TEST_F(UITest, RadialFillFanCoversItsShareOfTheTurnCornersIncluded) {
  struct Case {
    Rect r;
    float amount;
    bool clockwise;
    size_t vertices;
    float sweptDegrees;
    float area;
  } cases[] = {
      {{0, 0, 100, 100}, 0.25f, true, 18, 90, 2500},     // 16 steps, the corner lies on a step
      {{0, 0, 100, 100}, 0.25f, false, 18, 90, 2500},
      {{0, 0, 100, 100}, 1.0f, true, 66, 360, 10000},
      {{0, 0, 200, 100}, 0.5f, true, 36, 180, 10000},    // 32 steps + 2 corners off the steps
      {{10, 20, 200, 100}, 0.125f, true, 10, 45, -1},    // part way along the top edge: no corner
      {{0, 0, 100, 100}, 0.0f, true, 0, 0, 0},
  };
  for (const Case& k : cases) {
    const auto fan = radialFillFan(k.r, k.amount, k.clockwise);
    ASSERT_EQ(fan.size(), k.vertices) << k.amount;
    // Nothing filled means no vertices at all, so there is no centre to read below.
    if (fan.empty()) continue;
    const Vec2 c = fan[0].position;
    EXPECT_NEAR(c.x, k.r.x + k.r.w / 2, 1e-3f);
    // Degrees counted anticlockwise from the right, so straight up is 90.
    auto angleOf = [&](const MeshVertex& v) { return std::atan2(v.position.y - c.y, v.position.x - c.x) * kRadToDeg; };
    EXPECT_NEAR(angleOf(fan[1]), 90.0f, 1e-3f);  // starts at the top centre
    // Walk the fan summing the turn in the fill direction; every step goes the same way.
    float swept = 0;
    for (size_t i = 2; i < fan.size(); ++i) {
      // Clockwise lowers the angle, so previous minus current is positive. Where the angle wraps
      // the raw difference is a whole turn out: from -174.375 to 180 it is -354.375, which the
      // loops below bring back to 5.625.
      float d = angleOf(fan[i - 1]) - angleOf(fan[i]);
      if (!k.clockwise) d = -d;
      while (d < -180) d += 360;
      while (d > 180) d -= 360;
      EXPECT_GE(d, -1e-3f);
      swept += d;
    }
    // Adding up steps tells a full turn, 360, from an empty one; comparing the first and last
    // angles could not.
    EXPECT_NEAR(swept, k.sweptDegrees, 1e-2f);
    // Starts at 1 because vertex 0 is the centre. A corner left out would still pass here, and it
    // is the area check that catches the cut.
    for (size_t i = 1; i < fan.size(); ++i) {  // every edge point is on the rectangle's border
      const Vec2 p = fan[i].position;
      const bool onX = std::fabs(p.x - k.r.x) < 1e-2f || std::fabs(p.x - (k.r.x + k.r.w)) < 1e-2f;
      const bool onY = std::fabs(p.y - k.r.y) < 1e-2f || std::fabs(p.y - (k.r.y + k.r.h)) < 1e-2f;
      EXPECT_TRUE(onX || onY) << p.x << "," << p.y;
    }
    if (k.area >= 0) {
      EXPECT_NEAR(fanArea(fan), k.area, 0.5f) << k.amount;
    }
  }
}

TEST_F(UITest, FilledImagesDrawOnlyTheirFilledPart) {
  SceneObject* c = canvas();
  auto* bar = element("Bar", c, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 40}})->object()->addComponent<Image>();
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.25f;
  auto* timer = element("Timer", c, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}})->object()->addComponent<Image>();
  timer->fillMethod = FillMethod::Radial360;
  timer->fillAmount = 0.5f;
  // No frame has run since the elements were made, so building the list has to bring the layout up
  // to date itself.
  const auto& items = ui().buildDrawList();
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0].kind, UIDrawItem::Kind::Mesh);
  float maxX = 0;
  for (auto& v : items[0].mesh.vertices) maxX = std::max(maxX, v.position.x);
  // The bar starts at the left edge and is 400 wide, so a quarter fill must stop at 100.
  EXPECT_NEAR(maxX, 100.0f, 1e-3f);
  ASSERT_EQ(items[1].kind, UIDrawItem::Kind::Mesh);
  EXPECT_EQ(items[1].mesh.indices.size() % 3, 0u);
  // A fan of n vertices holds n - 2 triangles, written out as three indices each: 34 vertices
  // would give 32 triangles and 96 indices.
  EXPECT_EQ(items[1].mesh.indices.size() / 3, items[1].mesh.vertices.size() - 2);  // a fan as a list
  timer->fillAmount = 0;
  // An image filled to 0 leaves the list entirely instead of staying as an empty mesh; the bar is
  // what remains.
  EXPECT_EQ(ui().buildDrawList().size(), 1u);
}

}  // namespace

namespace {

TEST_F(UITest, TheRendererDrawsTheUIOverTheWorld) {
  screen().setSize(320, 180);
  assets().setRoots(BM_SOURCE_CONTENT_DIR, BM_GENERATED_CONTENT_DIR);  // the game's font is in its data
  SceneObject* c = canvas();
  // At 320x180 one canvas unit is a quarter pixel: a 200x200 unit block is 50x50 pixels.
  auto* block = element("Block", c, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}})->object()->addComponent<Image>();
  block->color = {1, 0, 0, 1};
  auto* label = element("Label", c, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {600, 300}})->object()->addComponent<Text>();
  label->text = "Boo";
  label->fontSize = 200;
  label->color = {1, 1, 1, 1};
  frames(1);
  // The target has to be in place before the frame is drawn, as the pixels are read back from it
  // afterwards.
  ASSERT_TRUE(renderer().useMemoryTarget());
  ASSERT_TRUE(renderer().drawFrame());
  // The middle of the 50 x 50 pixel block. The point at x = 100 lies to its right and must not
  // have turned red.
  const Color in = renderer().readPixel(25, 25);
  EXPECT_GT(in.r, 0.9f);
  EXPECT_LT(in.g, 0.1f);
  EXPECT_LT(renderer().readPixel(100, 25).r, 0.5f);
  int lit = 0;  // some of the text box is drawn in white
  // The label's 600 x 300 units are 150 x 75 pixels in the top right corner, so x runs from 170 to
  // 320 and y from 105 to 180, counted upwards. Looking at every second pixel both ways is enough
  // to find letters.
  for (int y = 105; y < 180; y += 2)
    for (int x = 170; x < 320; x += 2) {
      const Color p = renderer().readPixel(x, y);
      lit += p.r > 0.8f && p.g > 0.8f && p.b > 0.8f;
    }
  // A low bar on purpose: it shows that text was drawn without tying the test to the exact shape
  // of the letters.
  EXPECT_GT(lit, 5);
}

}  // namespace
