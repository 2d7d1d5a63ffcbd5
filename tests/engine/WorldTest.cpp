// The scene tree: transforms, hierarchy, active flags, lifecycle order and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace bm;

namespace {

// Each hook appends "tag:hook" to a log shared by several recorders, so one vector shows the order
// across objects. With log still null a hook leaves no entry.
struct Recorder : Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void say(const char* what) {
    if (log) log->push_back(tag + ":" + what);
  }
  void onCreate() override { say("create"); }
  void onEnable() override { say("enable"); }
  void onStart() override { say("start"); }
  void onUpdate() override { say("update"); }
  void onDisable() override { say("disable"); }
  void onDestroy() override { say("destroy"); }
};

class WorldTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so a Recorder that reports its end
  // during the reset still writes to a live log.
  void TearDown() override { Engine::reset(); }
  World& w = Engine::get().world();
  std::vector<std::string> log;
  // Without the batch a hook run inside addComponent would find log null and its entry would be
  // lost. Batches nest, so a test can hold several recorders back with an outer one.
  Recorder* rec(SceneObject* o, std::string tag) {
    w.beginBatch();  // fields first, then the lifecycle, as the scene loader does
    auto* r = o->addComponent<Recorder>();
    r->log = &log;
    r->tag = std::move(tag);
    w.endBatch();
    return r;
  }
};

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(WorldTest, WorldTransformsComposeAndReparentKeepsWorldPosition) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b", a);
  a->setLocalPosition({10, 0, 0});
  a->setLocalScale({2, 2, 1});
  a->setLocalEulerAngles({0, 0, 90});
  b->setLocalPosition({1, 0, 0});
  // b's local (1,0,0) is scaled by 2 to (2,0,0), turned 90 degrees about z to (0,2,0), then moved
  // by a's (10,0,0) to (10,2,0).
  expectNear(b->position(), {10, 2, 0});
  EXPECT_NEAR(b->eulerAngles().z, 90, 1e-3f);

  auto* c = w.createObject("c");
  c->setPosition({-5, 1, 0});
  // With one argument setParent keeps the world pose and works out a new local one: under the
  // unrotated c at (-5,1,0), the local position is (10+5, 2-1, 0).
  ASSERT_TRUE(b->setParent(c));
  expectNear(b->position(), {10, 2, 0});
  expectNear(b->localPosition(), {15, 1, 0});
  expectNear(b->lossyScale(), {2, 2, 1});
  ASSERT_TRUE(b->setParent(nullptr));
  expectNear(b->position(), {10, 2, 0});

  b->setParent(a, false);
  // Setting a world position has to undo a's move, turn and scale: the origin becomes local
  // (0,5,0), which a maps back to (0,0,0).
  b->setPosition({0, 0, 0});
  expectNear(b->position(), {0, 0, 0});
}

TEST_F(WorldTest, RefusesCyclesInTheTree) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b", a);
  auto* c = w.createObject("c", b);
  // c is a's grandchild, so the check has to look beyond direct children. A refused call returns
  // false and leaves the links as they were.
  EXPECT_FALSE(a->setParent(c));
  EXPECT_FALSE(a->setParent(a));
  EXPECT_EQ(c->parent(), b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->path(), "a/b/c");
  EXPECT_EQ(w.findPath("a/b/c"), c);
  // findChild takes a path relative to a, while findPath starts with the root's own name.
  EXPECT_EQ(a->findChild("b/c"), c);
}

TEST_F(WorldTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{0, 0, 30}, Vec3{0, 180, 0}, Vec3{10, 20, 30}, Vec3{0, 0, 350}}) {
    const Vec3 back = Quat::euler(e).eulerAngles();
    const Quat q1 = Quat::euler(e), q2 = Quat::euler(back);
    // Rotations are compared, not angles, because different angles can describe one rotation (350
    // and -10 degrees). A quaternion and its negative are also the same rotation, hence the
    // absolute value; 1 means equal.
    const float dot = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
    EXPECT_NEAR(dot, 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(WorldTest, LifecycleRunsInCreationOrderAndActiveFlagsCascade) {
  auto* p = w.createObject("p");
  auto* ch = w.createObject("ch", p);
  w.beginBatch();
  rec(p, "p");
  rec(ch, "c");
  EXPECT_TRUE(log.empty());  // an outer batch waits for its end
  w.endBatch();
  Engine::get().frame(0.016f);
  // Create and enable run as a pair for each object, but both starts come before the first update.
  EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable", "c:create", "c:enable", "p:start", "c:start",
                                           "p:update", "c:update"}));
  log.clear();
  p->setActive(false);
  EXPECT_FALSE(ch->activeInHierarchy());
  // The child's own flag stays set while its parent is off, which is why switching the parent on
  // enables the child again.
  EXPECT_TRUE(ch->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "c:disable"}));
  log.clear();
  Engine::get().frame(0.016f);
  EXPECT_TRUE(log.empty());
  p->setActive(true);
  // Only enable comes back: create is not repeated for an object that has already had it.
  EXPECT_EQ(log, (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnFirstActivation) {
  auto* o = w.createObject("o");
  o->setActive(false);
  rec(o, "o");
  Engine::get().frame(0.016f);
  EXPECT_TRUE(log.empty());
  o->setActive(true);
  Engine::get().frame(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"o:create", "o:enable", "o:start", "o:update"}));
}

TEST_F(WorldTest, DestroyHappensAtEndOfFrameAndEmptiesHandles) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b", a);
  auto* r = rec(b, "b");
  ObjectRef ra(a), rb(b);
  Ref<Recorder> rr(r);
  Engine::get().frame(0.016f);
  log.clear();
  w.destroy(a);
  EXPECT_TRUE(ra);  // still there for the rest of the frame
  EXPECT_TRUE(a->isDestroying());
  // Lookup by name skips the object as soon as it is marked, although handles still reach it.
  EXPECT_EQ(w.find("a"), nullptr);
  Engine::get().frame(0.016f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rr);
  // It still runs the frame it was destroyed in.
  EXPECT_EQ(log, (std::vector<std::string>{"b:update", "b:disable", "b:destroy"}));
  EXPECT_EQ(w.objectCount(), 0u);
}

TEST_F(WorldTest, PersistentObjectsSurviveSceneUnload) {
  auto* keep = w.createObject("keep");
  w.createObject("child", keep);
  w.createObject("gone");
  w.keepAcrossLoads(keep);
  w.unloadScene();
  EXPECT_EQ(w.objectCount(), 2u);
  // Keeping the root keeps its child too, so two of the three objects remain.
  EXPECT_NE(w.findPath("keep/child"), nullptr);
  EXPECT_EQ(w.findPath("gone"), nullptr);
}

TEST_F(WorldTest, RemovedComponentIsGoneAtOnce) {
  auto* o = w.createObject("o");
  auto* r = rec(o, "r");
  o->removeComponent(r);
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
  // No frame is run here: disable and destroy happen inside removeComponent, unlike World's
  // destroy, which waits for the end of the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable", "r:disable", "r:destroy"}));
  auto* r2 = rec(o, "r2");
  EXPECT_EQ(o->getComponent<Recorder>(), r2);
}

}  // namespace

// Writing the transform an object already has changes nothing the caches that follow
// transforms can see; any other value (a -0 for a 0 too) counts as a change.
TEST_F(WorldTest, WritingTheSameTransformIsNoChange) {
  auto* parent = w.createObject("parent");
  auto* child = w.createObject("child", parent);
  parent->setLocalPosition({1, 2, 0});
  child->setLocalScale({2, 2, 1});
  // The version is read on the child but must also move when its parent changes, so writes to both
  // are tried.
  const uint64_t before = child->transformVersion();
  parent->setLocalPosition({1, 2, 0});
  parent->setLocalRotation(parent->localRotation());
  child->setLocalScale({2, 2, 1});
  // This goes through the parent's transform and back, and has to give exactly the stored local
  // position. The small whole numbers and unrotated parent keep rounding out of it.
  child->setPosition(child->position());
  EXPECT_EQ(child->transformVersion(), before);
  // -0 equals 0 under ==, so an ordinary float comparison would miss this change.
  parent->setLocalPosition({1, 2, -0.0f});
  EXPECT_GT(child->transformVersion(), before);
  expectNear(child->position(), {1, 2, 0});
}

// The frame hooks reach exactly the behaviours whose type has them, a hook declared
// privately or inherited included, and a start waits for the switch that makes it possible.
namespace {
// ticks is not checked for null, so it must be set before the first frame.
struct Ticker : Behaviour {
  int* ticks = nullptr;
  void onUpdate() override { ++*ticks; }
};
struct InheritedTicker : Ticker {};
class PrivateLate : public Behaviour {
 public:
  int late = 0;
  bool started = false;
  void onStart() override { started = true; }

 private:
  void onLateUpdate() override { ++late; }
};
// Checked while compiling: a hook counts when inherited or private, and a type without it must not
// be reported as having it.
static_assert(kDeclaresUpdate<Ticker> && kDeclaresUpdate<InheritedTicker> && !kDeclaresLateUpdate<Ticker>);
static_assert(kDeclaresLateUpdate<PrivateLate> && !kDeclaresUpdate<PrivateLate>);
}  // namespace

TEST_F(WorldTest, FrameHooksReachTheBehavioursThatHaveThem) {
  int ticks = 0;
  auto* o = w.createObject("o");
  o->addComponent<Ticker>()->ticks = &ticks;
  o->addComponent<InheritedTicker>()->ticks = &ticks;
  auto* late = o->addComponent<PrivateLate>();
  // Disabled before any frame has run, so its start is still pending when it is enabled later.
  late->setEnabled(false);
  for (int i = 0; i < 3; ++i) Engine::get().frame(1.0f / 60);
  // Two tickers over three frames make 6; the fourth frame below makes 8.
  EXPECT_EQ(ticks, 6);
  EXPECT_FALSE(late->started);
  late->setEnabled(true);
  Engine::get().frame(1.0f / 60);
  EXPECT_TRUE(late->started);
  // Start and the first late update fall in the same frame.
  EXPECT_EQ(late->late, 1);
  EXPECT_EQ(ticks, 8);
}
