// Refused requests change nothing and say why in one debug line: a re-parent that would make
// a cycle or cross worlds, a tween or a routine asked of an object on its way out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

using namespace bm;

namespace {

struct Idle : Behaviour {};

// Counts before its first wait, so even a single resume shows in steps. It never finishes, so a
// routine that did start would still be counted.
Routine forever(int* steps) {
  for (;;) {
    ++*steps;
    co_await nextFrame();
  }
}

class RefusalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures the fixture, so TearDown must remove it before the fixture goes. Lines of
    // other levels are dropped, which keeps the counts below to debug lines.
    bm::Log::setSink([this](LogLevel l, std::string_view t) {
      if (l == LogLevel::Debug) debugLines.emplace_back(t);
    });
  }
  void TearDown() override {
    bm::Log::setSink(nullptr);
    Engine::reset();
  }
  World& w = Engine::get().world();
  std::vector<std::string> debugLines;
};

TEST_F(RefusalsTest, ARefusedReparentLeavesTheTreeAndSaysWhy) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b", a);
  World other;
  auto* stranger = other.createObject("stranger");
  const struct {
    const char* what;
    SceneObject* child;
    SceneObject* parent;
    const char* reason;
  } cases[] = {{"onto itself", a, a, "own ancestor"},
               {"under its own child", a, b, "own ancestor"},
               {"into another world", b, stranger, "another world"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, because exactly one line is expected per refusal.
    debugLines.clear();
    // Null for "a" and "a" for "b", so both a root and a child are shown to stay where they were.
    SceneObject* before = c.child->parent();
    EXPECT_FALSE(c.child->setParent(c.parent));
    EXPECT_EQ(c.child->parent(), before);
    ASSERT_EQ(debugLines.size(), 1u);
    EXPECT_NE(debugLines[0].find(c.child->path()), std::string::npos) << debugLines[0];
    EXPECT_NE(debugLines[0].find(c.reason), std::string::npos) << debugLines[0];
  }
  // Checked after all the refusals, so leftovers from any of them would show in the path.
  EXPECT_EQ(b->path(), "a/b");
  other.clear();
}

TEST_F(RefusalsTest, TweensAndRoutinesAskedOfAnObjectOnItsWayOutDoNothingAndSayWhy) {
  auto* ghost = w.createObject("ghost");
  auto* sr = ghost->addComponent<SpriteRenderer>();
  auto* idle = ghost->addComponent<Idle>();
  // A frame runs first, so the components are past their start when the destruction is asked for.
  Engine::get().frame(1.0f / 60);
  w.destroy(ghost);  // gone at the end of the frame; until then it is only going
  int steps = 0;
  const struct {
    const char* what;
    // Each request is wrapped in a function so that it runs inside the loop, after the log has
    // been cleared, and not while the table is built.
    std::function<bool()> ask;  // true when something was started
  } cases[] = {
      {"move", [&] { return tweens().move(ghost, {1, 0, 0}, 1).isActive(); }},
      {"fade", [&] { return tweens().fade(sr, 0, 1).isActive(); }},
      {"routine", [&] {
         startRoutine(idle, forever(&steps));
         return routines().count() > 0;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    debugLines.clear();
    EXPECT_FALSE(c.ask());
    ASSERT_EQ(debugLines.size(), 1u);
    EXPECT_NE(debugLines[0].find("ghost"), std::string::npos) << debugLines[0];
    EXPECT_NE(debugLines[0].find("being destroyed"), std::string::npos) << debugLines[0];
  }
  // The routine's body did not run even as far as its first wait.
  EXPECT_EQ(steps, 0);
  debugLines.clear();
  // A null object is refused as well, with a reason of its own, and gives back an inactive handle.
  EXPECT_FALSE(tweens().move(nullptr, {1, 0, 0}, 1).isActive());
  ASSERT_EQ(debugLines.size(), 1u);
  EXPECT_NE(debugLines[0].find("no object"), std::string::npos) << debugLines[0];
}

}  // namespace
