// The draw list: sorting layer, then order, then creation order; what is left out; the
// sorting layer file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace bm;

namespace {

// Tests here look at the draw list only and never at pixels. add() creates drawables, order() asks
// the renderer for a new list and returns the object names from back to front, and warnings holds
// what was logged meanwhile.
class RenderSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Warnings are kept as well as errors, since an unknown layer has to be seen here. The sink
    // points at this fixture and is removed in TearDown.
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Warning) warnings.emplace_back(t);
    });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
  }
  // The list is built anew on each call, so changes made between two calls show up without drawing
  // a frame.
  std::vector<std::string> order() {
    std::vector<std::string> out;
    for (auto& e : renderer().buildDrawList()) out.push_back(e.drawable->object()->name());
    return out;
  }
  // T can be any drawable component with a sorting layer and order. No sprite, points or particles
  // are set, so being listed does not depend on having something to draw.
  template <class T = SpriteRenderer>
  T* add(const char* name, const char* layer, int order) {
    auto* d = w.createObject(name)->addComponent<T>();
    d->sortingLayerName = layer;
    d->sortingOrder = order;
    return d;
  }
  World& w = Engine::get().world();
  std::vector<std::string> warnings;
};

TEST_F(RenderSortTest, LayerFirstThenOrderThenCreation) {
  // Created in this order; the names say where each must be drawn.
  add("d_drag", "Drag_Layer", -100);
  // The first letter groups names in the expected order. Within one layer and order, the object
  // created earlier is drawn first.
  add("b_default_order0_first", "Default", 0);
  add("a_background_high_order", "Background", 5000);
  add("c_default_order1", "Default", 1);
  add("b_default_order0_second", "Default", 0);
  // Same layer and order as the sprite c_default_order1 but created later: different kinds of
  // drawable share one creation order.
  add<LineRenderer>("c_default_order1_line", "Default", 1);
  add("a_default_negative", "Default", -3);
  add<ParticleSystem>("c_character_particles", "Character_Layer", -2);
  add("e_ui", "UI", -7);
  // The smallest and largest orders catch a comparison done by subtraction, which would overflow.
  add("a_background_lowest", "Background", INT32_MIN);
  add("c_character_max", "Character_Layer", INT32_MAX);
  const std::vector<std::string> expect = {
      "a_background_lowest",    "a_background_high_order", "a_default_negative",      "b_default_order0_first",
      "b_default_order0_second", "c_default_order1",       "c_default_order1_line",   "c_character_particles",
      "c_character_max",        "d_drag",                  "e_ui"};
  EXPECT_EQ(order(), expect);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(RenderSortTest, OnlyActiveEnabledDrawablesAreListedAndTheyKeepTheirPlace) {
  auto* first = add("first", "Default", 0);
  add("second", "Default", 0);
  auto* third = add("third", "Default", 0);
  SceneObject* parent = w.createObject("parent");
  auto* child = w.createObject("child", parent)->addComponent<SpriteRenderer>();
  (void)child;

  first->setEnabled(false);
  // The child's own flags are untouched; it drops out because its parent is inactive.
  parent->setActive(false);
  EXPECT_EQ(order(), (std::vector<std::string>{"second", "third"}));

  // Coming back does not send it to the end: creation order still breaks the tie.
  first->setEnabled(true);
  parent->setActive(true);
  EXPECT_EQ(order(), (std::vector<std::string>{"first", "second", "third", "child"}));

  // A changed layer or order is seen the next frame.
  third->sortingLayerName = "Background";
  first->sortingOrder = 2;
  // third moves behind everything through its layer, and first goes last with order 2. second and
  // child are both at 0 and keep their creation order.
  EXPECT_EQ(order(), (std::vector<std::string>{"third", "second", "child", "first"}));

  // Destroyed objects leave the list at the end of the frame, removed components at once.
  w.destroy(third->object());
  // destroy() only marks the object; this does by hand what the end of a frame does. third must
  // not be used after it.
  w.flushDestroyed();
  first->object()->removeComponent(first);
  EXPECT_EQ(order(), (std::vector<std::string>{"second", "child"}));
  EXPECT_EQ(renderer().drawableCount(), 2u);
}

TEST_F(RenderSortTest, UnknownLayerSortsAsDefaultAndIsReportedOnce) {
  add("bg", "Background", 0);
  add("typo", "Charactr_Layer", 0);
  add("typo_again", "Charactr_Layer", 0);
  add("drag", "Drag_Layer", 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"bg", "typo", "typo_again", "drag"}));
  // A second list on purpose: the single warning has to hold across two drawables with the same
  // unknown layer and across repeated lists.
  order();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Charactr_Layer"), std::string::npos);
  EXPECT_NE(warnings[0].find("typo"), std::string::npos);
}

TEST_F(RenderSortTest, LayerListChangesAreSeenByTheNextList) {
  add("a", "Drag_Layer", 0);
  add("b", "Background", 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"b", "a"}));
  std::string error;
  // The drawables are not touched, so the reversed result can only come from looking their layer
  // names up again.
  ASSERT_TRUE(renderer().sortingLayers().setNames({"Drag_Layer", "Default", "Background"}, error)) << error;
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "b"}));
}

TEST(SortingLayersTest, FileIsCheckedAndABadOneKeepsTheList) {
  const std::string path = testing::TempDir() + "/sorting_layers_test.json";
  struct Case {
    const char* text;
    bool ok;
    const char* errorPart;
  };
  // errorPart is checked only for texts that must fail. "[1]" is the position, counted from zero,
  // of the entry that is not a string, and 1e999 is too large for a double.
  const Case cases[] = {
      {R"(["Back", "Default", "Front"])", true, ""},
      {R"(["Back", "Front"])", false, "Default"},
      {R"(["Default", "Front", "Front"])", false, "twice"},
      {R"({"layers": []})", false, "array"},
      {R"(["Default", 3])", false, "[1]"},
      {R"(["Default", )", false, "JSON"},
      {R"(["Default", 1e999])", false, "overflow"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadFile() reads it. Opening it also empties the file left by the previous case.
    std::ofstream(path) << c.text;
    SortingLayers layers;
    std::string error;
    EXPECT_EQ(layers.loadFile(path, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(layers.indexOf("Front"), 2);
      EXPECT_EQ(layers.defaultIndex(), 1);
    } else {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_NE(error.find(path), std::string::npos) << error;
      // Each case starts with a new SortingLayers, so after a failed load the names must still be
      // the built-in ones.
      EXPECT_EQ(layers.names(), SortingLayers::builtIn());
    }
  }
  std::remove(path.c_str());
  SortingLayers layers;
  std::string error;
  // The file was just removed, so this covers a missing file.
  EXPECT_FALSE(layers.loadFile(path, error));
}

TEST(SortingLayersTest, ShippedListPutsDraggedItemsAboveTheRoom) {
  SortingLayers layers;
  std::string error;
  ASSERT_TRUE(layers.loadFile(std::string(BM_TEST_DATA_DIR) + "/../../content/sorting_layers.json", error)) << error;
  // Only the relative order is checked, so other layers can be added in between without breaking
  // this test.
  EXPECT_LT(layers.indexOf("Background"), layers.indexOf("Default"));
  EXPECT_LT(layers.indexOf("Default"), layers.indexOf("Character_Layer"));
  EXPECT_LT(layers.indexOf("Character_Layer"), layers.indexOf("Drag_Layer"));
  EXPECT_LT(layers.indexOf("Drag_Layer"), layers.indexOf("UI"));
}

}  // namespace
