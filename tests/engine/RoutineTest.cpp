// Delayed routines: when they resume, and that they end (frames freed) with their owner.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "tests/engine/FrameStep.h"

using namespace bm;

namespace {


// Reads 0 until the first frame has run, so a routine started straight after setup logs "begin@0",
// and the first call to frame() is number 1.
uint64_t frameNo() { return gameTime().frameCount(); }

// Counts its own destruction: shows whether a coroutine frame was freed.
struct Alive {
  // Not owned: the counter has to outlive the coroutine frame that holds the guard, since the
  // destructor writes through it.
  int* gone;
  explicit Alive(int* g) : gone(g) {}
  ~Alive() { ++*gone; }
};

struct Ghost : Behaviour {
  std::vector<std::string> log;
  // Readable only while this component lives, so a test that destroys the owner counts in a local
  // of its own instead.
  int framesFreed = 0;
  void note(const std::string& what) { log.push_back(what + "@" + std::to_string(frameNo())); }

  // The guard is a local of the coroutine, so it is destroyed either when the body runs to its end
  // or when the suspended frame is destroyed early. Both raise framesFreed by one.
  Routine float_(float seconds) {
    Alive guard(&framesFreed);
    note("begin");
    co_await wait(seconds);
    note("waited");
    co_await nextFrame();
    note("next");
  }
  Routine realtime(float seconds) {
    co_await waitRealtime(seconds);
    note("real");
  }
  Routine inner() {
    Alive guard(&framesFreed);
    note("inner");
    co_await wait(0.25f);
    note("inner done");
  }
  // Holds a guard of its own besides the one in inner(), so a full run adds 2 to framesFreed.
  Routine outer() {
    Alive guard(&framesFreed);
    co_await inner();
    note("outer done");
  }
  Routine throws() {
    co_await nextFrame();
    throw std::runtime_error("the candle went out");
  }
  // Has no end of its own, so its guard can only go when the routine is stopped from outside.
  Routine forever() {
    Alive guard(&framesFreed);
    for (;;) co_await nextFrame();
  }
};

// Starts a routine from onUpdate, as game code does.
struct Starter : Behaviour {
  std::vector<std::string> log;
  Routine hop() {
    log.push_back("hop@" + std::to_string(frameNo()));
    co_await nextFrame();
    log.push_back("hopped@" + std::to_string(frameNo()));
  }
  void onUpdate() override {
    if (frameNo() == 2) startRoutine(this, hop());
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // The sink goes first: a test's sink may write to a vector local to the test body, which no
  // longer exists here, and a message logged during the reset would reach it.
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
  }
  World& w = Engine::get().world();
  static void frames(int n) {
    // Time moves only by these fixed steps, which is why the tests can expect exact frame numbers:
    // 0.25 s takes 15 steps, 0.5 s takes 30.
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  Ghost* ghost(const char* name = "ghost") { return w.createObject(name)->addComponent<Ghost>(); }
};

// Started in frame 1, the 0.5 s wait is due 30 steps later. After 29 more frames (frame 30) there
// is still one entry; frame 31 ends the wait and frame 32 the nextFrame after it.
TEST_F(RoutineTest, FirstPartRunsAtStartThenWaitsInScaledTime) {
  Ghost* g = ghost();
  frames(1);
  routines().start(g, g->float_(0.5f));
  EXPECT_EQ(g->log, (std::vector<std::string>{"begin@1"}));
  EXPECT_EQ(routines().count(), 1);
  frames(29);
  EXPECT_EQ(g->log.size(), 1u);
  frames(1);
  frames(1);
  EXPECT_EQ(g->log, (std::vector<std::string>{"begin@1", "waited@31", "next@32"}));
  EXPECT_EQ(g->framesFreed, 1);
  EXPECT_EQ(routines().count(), 0);
}

// Resuming in the same frame that started the routine would log "hopped@2".
TEST_F(RoutineTest, NextFrameFromOnUpdateResumesInTheFollowingFrame) {
  auto* s = w.createObject("s")->addComponent<Starter>();
  frames(5);
  EXPECT_EQ(s->log, (std::vector<std::string>{"hop@2", "hopped@3"}));
}

// Frames are still counted at scale 0, so the real wait ends at frame 6 while the scaled one gains
// nothing in 100 frames. It then needs its full 6 steps at scale 1, which gives frame 106.
TEST_F(RoutineTest, TimeScaleZeroFreezesWaitButNotWaitRealtime) {
  Ghost* g = ghost();
  routines().start(g, g->float_(0.1f));
  routines().start(g, g->realtime(0.1f));
  gameTime().setTimeScale(0);
  frames(100);
  EXPECT_EQ(g->log, (std::vector<std::string>{"begin@0", "real@6"}));
  gameTime().setTimeScale(1);
  frames(6);
  EXPECT_EQ(g->log.back(), "waited@106");
}

TEST_F(RoutineTest, OwnerGoneWhileWaitingFreesTheFrameAndNeverResumes) {
  enum class How { DestroyObject, DestroyParent, RemoveComponent };
  for (How how : {How::DestroyObject, How::DestroyParent, How::RemoveComponent}) {
    SCOPED_TRACE(static_cast<int>(how));
    Engine::reset();
    World& world = Engine::get().world();
    auto* room = world.createObject("room");
    auto* o = world.createObject("ghost", room);
    Ghost* g = o->addComponent<Ghost>();
    int freed = 0;
    std::vector<std::string> log;
    // The log and counter live outside the component: it is gone by the time they are read.
    auto watch = [&](Ghost* self) -> Routine {
      // The counter and the log are reached through the lambda's captures, which live in the
      // closure and not in the coroutine frame, so `watch` has to outlast the routine.
      Alive guard(&freed);
      co_await wait(0.5f);
      log.push_back("resumed on " + self->obj().name());
    };
    routines().start(g, watch(g));
    routines().invoke(g, 0.5f, [&] { log.push_back("invoked"); });
    frames(29);  // both are due in the next frame, before the end of frame releases the owner
    switch (how) {
      case How::DestroyObject: world.destroy(o); break;
      case How::DestroyParent: world.destroy(room); break;
      case How::RemoveComponent: o->removeComponent(g); break;
    }
    // Checked before another frame runs: the routine and the invoke both stop counting as soon as
    // the owner is destroyed or removed.
    EXPECT_EQ(routines().count(), 0);
    frames(1);
    EXPECT_EQ(freed, 1);  // freed within the frame, not left for later
    frames(60);
    EXPECT_TRUE(log.empty());
    // Still 1 after 60 more frames, so the frame was not destroyed a second time.
    EXPECT_EQ(freed, 1);
  }
}

// A delay of 0 does not call from inside invoke() but in the next frame, so the later request
// comes first in the list: frame 1, then frame 15 for 0.25 s.
TEST_F(RoutineTest, InvokeCallsOnceAfterTheDelay) {
  Ghost* g = ghost();
  std::vector<uint64_t> calls;
  routines().invoke(g, 0.25f, [&] { calls.push_back(frameNo()); });
  routines().invoke(g, 0.0f, [&] { calls.push_back(frameNo()); });
  frames(30);
  EXPECT_EQ(calls, (std::vector<uint64_t>{1, 15}));
  EXPECT_EQ(routines().count(), 0);
  // Without an owner nothing runs.
  routines().invoke(nullptr, 0.0f, [&] { calls.push_back(0); });
  frames(2);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RoutineTest, StopAllEndsOnlyThatOwnersRoutinesAndFreesThemAtOnce) {
  Ghost* a = ghost("a");
  Ghost* b = ghost("b");
  routines().start(a, a->forever());
  routines().start(a, a->float_(0.1f));
  routines().start(b, b->forever());
  const RoutineId solo = routines().start(b, b->float_(5.0f));
  frames(3);
  routines().stopAll(a);
  // No frame runs between stopAll and this check, so both coroutine frames must be freed within
  // the call itself.
  EXPECT_EQ(a->framesFreed, 2);
  EXPECT_EQ(routines().count(), 2);
  routines().stop(solo);
  EXPECT_FALSE(routines().isRunning(solo));
  EXPECT_EQ(b->framesFreed, 1);
  frames(20);
  // The 0.1 s wait would have ended at frame 6. Stopped at frame 3, it adds nothing in the 20
  // frames that follow.
  EXPECT_EQ(a->log, (std::vector<std::string>{"begin@0"}));
  EXPECT_EQ(routines().count(), 1);
}

TEST_F(RoutineTest, RoutinesStartedOrStoppedFromInsideRoutinesAreSafe) {
  Ghost* g = ghost();
  Ghost* other = ghost("other");
  std::vector<std::string> log;
  auto spawner = [&](Ghost* self) -> Routine {
    // Moves the rest of the body into the routines' pass of frame 1; without it the start and the
    // stop below would run inside start().
    co_await nextFrame();
    log.push_back("spawner@" + std::to_string(frameNo()));
    // Started during the pass: its first part runs now, its next part in the next frame.
    routines().start(other, other->float_(0));
    routines().stopAll(self);  // stops this very routine once it suspends
    // A coroutine can be destroyed only while suspended, so the stop asked for above takes effect
    // here and the line after is not reached.
    co_await nextFrame();
    log.push_back("never");
  };
  routines().start(g, spawner(g));
  frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"spawner@1"}));
  EXPECT_EQ(other->log, (std::vector<std::string>{"begin@1", "waited@2", "next@3"}));
  EXPECT_EQ(routines().count(), 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
  Ghost* g = ghost();
  routines().start(g, g->outer());
  EXPECT_EQ(g->log, (std::vector<std::string>{"inner@0"}));
  frames(16);
  // The outer routine goes on in the very frame the inner one ends, 15, with no frame lost between
  // them.
  EXPECT_EQ(g->log, (std::vector<std::string>{"inner@0", "inner done@15", "outer done@15"}));
  EXPECT_EQ(g->framesFreed, 2);

  // Both frames go when the owner goes while the inner one waits, before the owner does:
  // the frames' locals still see a live component as they are destroyed.
  struct Watcher {
    Ghost* owner;
    std::vector<std::string>* log;
    // Reads the owner's name during destruction, so the frames have to be destroyed before the
    // component is.
    ~Watcher() { log->push_back(owner->obj().name() + " still there"); }
  };
  std::vector<std::string> log;
  Ghost* h = ghost("h");
  auto innerR = [](Ghost* self, std::vector<std::string>* out) -> Routine {
    Watcher watch{self, out};
    co_await wait(1.0f);
    out->push_back("inner resumed");
  };
  // Takes innerR by value and passes the pointers as parameters, which are copied into each
  // coroutine frame, so neither routine depends on a capture while it waits.
  auto outerR = [innerR](Ghost* self, std::vector<std::string>* out) -> Routine {
    Watcher watch{self, out};
    co_await innerR(self, out);
    out->push_back("outer resumed");
  };
  routines().start(h, outerR(h, &log));
  frames(2);
  // Destroyed late in the frame, after the routines' pass.
  struct LateDestroyer : Behaviour {
    SceneObject* victim = nullptr;
    void onLateUpdate() override {
      if (victim) obj().world().destroy(victim);
      victim = nullptr;
    }
  };
  w.createObject("destroyer")->addComponent<LateDestroyer>()->victim = h->object();
  frames(1);
  // One line from each of the two frames, written in the same frame as the destroy.
  EXPECT_EQ(log, (std::vector<std::string>{"h still there", "h still there"}));
  // The 1 s wait begun at frame 16 was due at frame 76, and this runs to frame 79: a routine still
  // alive would have added its "resumed" line.
  frames(60);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndNamesTheObject) {
  std::vector<std::string> errors;
  Log::setSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  auto* hall = w.createObject("Hall");
  Ghost* g = w.createObject("Candle", hall)->addComponent<Ghost>();
  // throws() suspends once first, so the exception comes out while the routines are being resumed
  // in a frame, not out of start().
  routines().start(g, g->throws());
  routines().start(g, g->float_(0.1f));
  frames(10);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Hall/Candle"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("the candle went out"), std::string::npos) << errors[0];
  // The second routine of the same owner keeps its timing: its wait ends at frame 6 and its last
  // part runs at 7.
  EXPECT_EQ(g->log.back(), "next@7");
}

}  // namespace
