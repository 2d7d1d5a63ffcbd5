// Contacts between colliders that code moves: enter, stay and exit on both objects, the
// trigger and collision kinds, exits when a collider is disabled, deactivated or destroyed
// while touching, and handlers that destroy or disable things while contacts are told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace bm;

namespace {

using Log = std::vector<std::string>;

struct ContactLog : Behaviour {
  Log* log = nullptr;
  std::function<void(Collider&)> onEnter;  // extra work in the enter handler
  void say(const char* what, Collider& other) { log->push_back(obj().name() + " " + what + " " + other.obj().name()); }
  void onTriggerEnter(Collider& o) override {
    say("trigger-enter", o);
    if (onEnter) onEnter(o);
  }
  void onTriggerStay(Collider& o) override { say("trigger-stay", o); }
  void onTriggerExit(Collider& o) override { say("trigger-exit", o); }
  void onCollisionEnter(Collider& o) override {
    say("enter", o);
    if (onEnter) onEnter(o);
  }
  void onCollisionStay(Collider& o) override { say("stay", o); }
  void onCollisionExit(Collider& o) override { say("exit", o); }
};

class PhysicsContactTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  World& w = Engine::get().world();
  Log log;

  BoxCollider2D* item(const char* name, Vec2 pos, bool trigger = false) {
    auto* o = w.createObject(name);
    o->setPosition({pos.x, pos.y, 0});
    auto* b = o->addComponent<BoxCollider2D>();
    b->size = {1, 1};
    b->isTrigger = trigger;
    o->addComponent<ContactLog>()->log = &log;
    return b;
  }
  void frame() { Engine::get().frame(1.0f / 60); }
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
};

TEST_F(PhysicsContactTest, TwoMovedObjectsEnterStayAndExit) {
  auto* a = item("a", {-5, 0});
  auto* b = item("b", {5, 0});
  frame();
  EXPECT_EQ(take(), Log{});
  // Both move toward each other, as a dragged item meeting a tweened one.
  a->object()->setPosition({-0.4f, 0, 0});
  b->object()->setPosition({0.4f, 0, 0});
  frame();
  EXPECT_EQ(take(), (Log{"a enter b", "b enter a"}));
  frame();
  EXPECT_EQ(take(), (Log{"a stay b", "b stay a"}));
  a->object()->setPosition({-0.45f, 0, 0});  // still touching
  frame();
  EXPECT_EQ(take(), (Log{"a stay b", "b stay a"}));
  b->object()->setPosition({3, 0, 0});
  frame();
  EXPECT_EQ(take(), (Log{"a exit b", "b exit a"}));
  frame();
  EXPECT_EQ(take(), Log{});
}

TEST_F(PhysicsContactTest, EitherTriggerMakesATriggerContact) {
  auto* shelf = item("shelf", {0, 0}, true);
  auto* cup = item("cup", {5, 0});
  frame();
  cup->object()->setPosition({0.5f, 0, 0});
  frame();
  EXPECT_EQ(take(), (Log{"shelf trigger-enter cup", "cup trigger-enter shelf"}));
  shelf->setTrigger(false);  // the kind changes while touching: the old contact ends
  frame();
  EXPECT_EQ(take(), (Log{"shelf trigger-exit cup", "cup trigger-exit shelf", "shelf enter cup", "cup enter shelf"}));
}

TEST_F(PhysicsContactTest, StillObjectMetByANewOne) {
  item("bed", {0, 0});
  frame();
  item("pillow", {0.2f, 0});  // appears on top of it: no move needed
  frame();
  EXPECT_EQ(take(), (Log{"bed enter pillow", "pillow enter bed"}));
}

TEST_F(PhysicsContactTest, ContactsEndWhenAColliderLeaves) {
  struct Case {
    const char* what;
    std::function<void(BoxCollider2D*)> leave;
    bool atOnce;      // the exit comes during the call, not at the end of the frame
    Log expect;
  };
  const Case cases[] = {
      {"collider disabled", [](BoxCollider2D* b) { b->setEnabled(false); }, true, {"a exit b", "b exit a"}},
      {"object deactivated", [](BoxCollider2D* b) { b->object()->setActive(false); }, true, {"a exit b"}},
      {"collider removed", [](BoxCollider2D* b) { b->object()->removeComponent(b); }, true, {"a exit b", "b exit a"}},
      {"object destroyed", [this](BoxCollider2D* b) { w.destroy(b->object()); }, false, {"a exit b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = item("a", {0, 0});
    auto* b = item("b", {0.5f, 0});
    ObjectRef bObject = b->object();  // the collider (or the object) may be gone after leaving
    frame();
    ASSERT_EQ(take(), (Log{"a enter b", "b enter a"}));
    c.leave(b);
    if (c.atOnce) {
      EXPECT_EQ(log, c.expect);
    }
    frame();  // a destroyed object goes (and tells) at the end of this frame
    EXPECT_EQ(take(), c.expect);
    frame();
    EXPECT_EQ(take(), Log{});
    w.destroy(a->object());
    w.destroy(bObject.get());
    frame();
    take();
  }
}

TEST_F(PhysicsContactTest, ReenabledColliderEntersAgain) {
  item("a", {0, 0});
  auto* b = item("b", {0.5f, 0});
  frame();
  take();
  b->setEnabled(false);
  take();
  b->setEnabled(true);
  frame();
  EXPECT_EQ(take(), (Log{"a enter b", "b enter a"}));
}

TEST_F(PhysicsContactTest, HandlerDestroyingObjectsWhileContactsAreTold) {
  // A bin swallows what enters it; a second item enters in the same step. Pairs go by
  // creation order, so the bin hears about the cup first.
  auto* bin = item("bin", {10, 0}, true);
  auto* cup = item("cup", {-10, 0});
  auto* spoon = item("spoon", {-20, 0});
  bin->getComponent<ContactLog>()->onEnter = [this](Collider& other) { w.destroy(other.object()); };
  frame();
  cup->object()->setPosition({10, 0.2f, 0});
  spoon->object()->setPosition({10, -0.2f, 0});  // touches both the bin and the cup
  frame();
  // Nothing is told to an object once it is being destroyed, and the cup and the spoon
  // never meet; the bin hears both leave when they go at the end of the frame.
  EXPECT_EQ(take(), (Log{"bin trigger-enter cup", "bin trigger-enter spoon", "bin trigger-exit cup",
                         "bin trigger-exit spoon"}));
  frame();
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(w.find("cup"), nullptr);
  EXPECT_EQ(w.find("spoon"), nullptr);
}

TEST_F(PhysicsContactTest, HandlerDisablingTheOtherColliderMidContact) {
  auto* a = item("a", {0, 0});
  auto* b = item("b", {5, 0});
  auto* c = item("c", {-5, 0});
  a->getComponent<ContactLog>()->onEnter = [](Collider& other) { other.setEnabled(false); };
  frame();
  take();
  b->object()->setPosition({0.3f, 0, 0});
  c->object()->setPosition({-0.3f, 0, 0});
  frame();
  // a turns b off while the b side is still to be told: b hears the exit, never a lone enter.
  // Then a meets c, and turns it off too.
  EXPECT_EQ(take(), (Log{"a enter b", "a exit b", "b exit a", "a enter c", "a exit c", "c exit a"}));
  frame();
  EXPECT_EQ(take(), Log{});
}

TEST_F(PhysicsContactTest, PausedTimeFreezesContacts) {
  auto* a = item("a", {0, 0});
  item("b", {5, 0});
  Engine::get().time().setTimeScale(0);
  a->object()->setPosition({5, 0, 0});
  frame();
  EXPECT_EQ(take(), Log{});
  Engine::get().time().setTimeScale(1);
  frame();
  EXPECT_EQ(take(), (Log{"a enter b", "b enter a"}));
}

TEST_F(PhysicsContactTest, ManyPairsComeInCreationOrder) {
  std::vector<BoxCollider2D*> items;
  for (int i = 0; i < 4; ++i) items.push_back(item(std::string(1, static_cast<char>('a' + i)).c_str(), {10.0f * i, 0}));
  frame();
  // Moved in reverse order onto one spot: the report still goes by creation order.
  for (int i = 3; i >= 0; --i) items[i]->object()->setPosition({0, 0.01f * i, 0});
  frame();
  const Log expect = {"a enter b", "b enter a", "a enter c", "c enter a", "a enter d", "d enter a",
                      "b enter c", "c enter b", "b enter d", "d enter b", "c enter d", "d enter c"};
  EXPECT_EQ(take(), expect);
}

}  // namespace

namespace {
// Answers enters and exits only: stays are not sent to it.
struct EnterExitLog : Behaviour {
  Log* log = nullptr;
  void onTriggerEnter(Collider& o) override { log->push_back(obj().name() + " trigger-enter " + o.obj().name()); }
  void onTriggerExit(Collider& o) override { log->push_back(obj().name() + " trigger-exit " + o.obj().name()); }
};
// Answers stays through the class it comes from, and counts what reached its own override.
struct InheritedStays : ContactLog {};
struct PrivateStay : Behaviour {
  int stays = 0;

 private:
  void onTriggerStay(Collider&) override { ++stays; }
};
static_assert(!kDeclaresTriggerStay<EnterExitLog> && !kDeclaresCollisionStay<EnterExitLog>);
static_assert(kDeclaresTriggerStay<InheritedStays> && kDeclaresCollisionStay<InheritedStays>);
static_assert(kDeclaresTriggerStay<PrivateStay> && !kDeclaresCollisionStay<PrivateStay>);
}  // namespace

TEST_F(PhysicsContactTest, StaysGoOnlyToBehavioursThatAnswerThem) {
  auto* shelf = w.createObject("shelf");
  auto* area = shelf->addComponent<BoxCollider2D>();
  area->size = {2, 1};
  area->isTrigger = true;
  shelf->addComponent<EnterExitLog>()->log = &log;
  auto* cup = w.createObject("cup");
  cup->setPosition({5, 0, 0});
  cup->addComponent<BoxCollider2D>()->size = {1, 1};
  cup->addComponent<InheritedStays>()->log = &log;
  auto* secret = cup->addComponent<PrivateStay>();
  frame();
  cup->setPosition({0.5f, 0, 0});
  frame();
  EXPECT_EQ(take(), (Log{"shelf trigger-enter cup", "cup trigger-enter shelf"}));
  frame();
  frame();
  EXPECT_EQ(take(), (Log{"cup trigger-stay shelf", "cup trigger-stay shelf"}));
  EXPECT_EQ(secret->stays, 2);
  // Nobody on either side answers stays any more: the pair still ends with its exits.
  cup->getComponent<InheritedStays>()->setEnabled(false);
  secret->setEnabled(false);
  frame();
  EXPECT_EQ(take(), Log{});
  cup->setPosition({5, 0, 0});
  frame();
  EXPECT_EQ(take(), Log{"shelf trigger-exit cup"});
}

TEST_F(PhysicsContactTest, FieldsWrittenDirectlyCountFromTheNextStep) {
  auto* a = item("a", {0, 0});
  auto* b = item("b", {2, 0});
  frame();
  frame();
  a->size = {4, 1};  // no setter: the step's look at the fields finds it
  frame();
  EXPECT_EQ(take(), (Log{"a enter b", "b enter a"}));
  b->isTrigger = true;
  frame();
  EXPECT_EQ(take(), (Log{"a exit b", "b exit a", "a trigger-enter b", "b trigger-enter a"}));
  b->offset = {3, 0};
  frame();
  EXPECT_EQ(take(), (Log{"a trigger-exit b", "b trigger-exit a"}));
}

// A room at rest repeats its last step's stays without looking at its pairs again: what
// changes who listens, or which pairs there are, must still be seen.
TEST_F(PhysicsContactTest, StaysAtRestFollowWhoListensAndWhatLeaves) {
  auto* shelf = w.createObject("shelf");
  auto* area = shelf->addComponent<BoxCollider2D>();
  area->size = {4, 1};
  area->isTrigger = true;
  shelf->addComponent<EnterExitLog>()->log = &log;
  auto* cup = w.createObject("cup");
  cup->setPosition({-1, 0, 0});
  cup->addComponent<BoxCollider2D>()->size = {1, 1};
  auto* jug = w.createObject("jug");
  jug->setPosition({1, 0, 0});
  jug->addComponent<BoxCollider2D>()->size = {1, 1};
  frame();
  frame();
  EXPECT_EQ(take(), (Log{"shelf trigger-enter cup", "shelf trigger-enter jug"}));
  // A listener arrives on a resting thing: its stays start at once.
  auto* ear = jug->addComponent<ContactLog>();
  ear->log = &log;
  frame();
  frame();
  EXPECT_EQ(take(), (Log{"jug trigger-stay shelf", "jug trigger-stay shelf"}));
  ear->setEnabled(false);
  frame();
  EXPECT_EQ(take(), Log{});
  ear->setEnabled(true);
  frame();
  EXPECT_EQ(take(), Log{"jug trigger-stay shelf"});
  // The other resting pair goes: the jug's pair stays as it was.
  cup->getComponent<BoxCollider2D>()->setEnabled(false);
  EXPECT_EQ(take(), Log{"shelf trigger-exit cup"});
  frame();
  EXPECT_EQ(take(), Log{"jug trigger-stay shelf"});
  jug->setActive(false);
  EXPECT_EQ(take(), Log{"shelf trigger-exit jug"});
  frame();
  EXPECT_EQ(take(), Log{});
}

// Leaving the physics world moves the newest collider into the place of the one that left:
// its contacts, and its neighbours, must follow it there.
TEST_F(PhysicsContactTest, ContactsFollowAColliderIntoTheFreedPlace) {
  auto* a = item("a", {0, 0});
  item("b", {0.6f, 0});
  item("c", {10, 0});
  auto* d = item("d", {10.6f, 0});
  frame();
  EXPECT_EQ(take(), (Log{"a enter b", "b enter a", "c enter d", "d enter c"}));
  a->setEnabled(false);  // d, the newest, takes a's place
  EXPECT_EQ(take(), (Log{"a exit b", "b exit a"}));
  d->object()->setPosition({20, 0, 0});
  frame();
  EXPECT_EQ(take(), (Log{"c exit d", "d exit c"}));
  d->object()->setPosition({0.6f, 0.5f, 0});  // onto b, which it never met before
  frame();
  EXPECT_EQ(take(), (Log{"b enter d", "d enter b"}));
  d->object()->setPosition({0.6f, 0.6f, 0});  // still on it: the same contact goes on
  frame();
  EXPECT_EQ(take(), (Log{"b stay d", "d stay b"}));
}
