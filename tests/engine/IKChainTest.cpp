// The IK chain: an arm of two unit bones reaching for a target it can and cannot reach,
// following the target as it moves, and leaving joints beyond its length alone.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/IKChain.h"

using namespace bm;

namespace {

class IKChainTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  World& w = Engine::get().world();

  // torso -> shoulder -> elbow -> hand, each bone one unit along x.
  SceneObject* torso = w.createObject("torso");
  SceneObject* shoulder = w.createObject("shoulder", torso);
  SceneObject* elbow = w.createObject("elbow", shoulder);
  SceneObject* hand = w.createObject("hand", elbow);
  SceneObject* target = w.createObject("target");
  IKChain* ik = nullptr;

  void SetUp() override {
    elbow->setLocalPosition({1, 0, 0});
    hand->setLocalPosition({1, 0, 0});
    ik = hand->addComponent<IKChain>();
    ik->target = target;
    ik->chainLength = 2;
    ik->iterations = 20;
  }
  void frame() { Engine::get().frame(1.0f / 60); }
  float reach() const { return (hand->position() - target->position()).length(); }
};

TEST_F(IKChainTest, ReachesTargetsInRangeAndPointsAtOthers) {
  struct Case {
    Vec2 target;
    float distance;  // what is left between the hand and the target
  };
  const Case cases[] = {
      {{1, 1}, 0},
      {{-0.5f, 1.2f}, 0},   // behind and above: the elbow must fold back
      {{0.3f, -1.5f}, 0},
      {{3, 4}, 3},          // five away with an arm of two: straight toward it
  };
  for (const auto& c : cases) {
    target->setPosition({c.target.x, c.target.y, 0});
    frame();
    EXPECT_NEAR(reach(), c.distance, 0.01f) << c.target.x << "," << c.target.y;
    EXPECT_EQ(torso->position(), Vec3(0, 0, 0));   // beyond the chain: untouched
    EXPECT_EQ(shoulder->position(), Vec3(0, 0, 0));  // the shoulder turns, never moves
  }
  // Out of reach, the arm lies along the line to the target.
  const Vec3 h = hand->position();
  EXPECT_NEAR(h.x, 1.2f, 0.01f);
  EXPECT_NEAR(h.y, 1.6f, 0.01f);
}

TEST_F(IKChainTest, SolvesOnlyWhenSomethingMoved) {
  target->setPosition({1, 1, 0});
  frame();
  ASSERT_LT(reach(), 0.01f);
  // Someone else turns the arm (an animation): with nothing moved the chain leaves it be.
  shoulder->setLocalEulerAngles({0, 0, 170});
  frame();
  EXPECT_GT(reach(), 0.5f);
  // The body moves: the chain follows.
  torso->setPosition({0.5f, 0, 0});
  frame();
  EXPECT_LT(reach(), 0.01f);
  target->setPosition({1.5f, -1, 0});
  frame();
  EXPECT_LT(reach(), 0.01f);
}

TEST_F(IKChainTest, NoTargetNoChange) {
  ik->target = nullptr;
  frame();
  EXPECT_EQ(hand->position(), Vec3(2, 0, 0));
}

}  // namespace
