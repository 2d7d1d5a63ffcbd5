// Tweens: timing and callback order, eases, loops, speed-based durations, pause, kill, and
// what happens when the owner goes or time stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "tests/engine/FrameStep.h"

using namespace bm;

namespace {


class TweenTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so tweens still alive at the end of a test go
  // while the log their callbacks write to still exists.
  void TearDown() override { Engine::reset(); }
  // Bound once, when the fixture is built. A test that resets the engine part way asks
  // Engine::get() for the world again instead of using this reference.
  World& w = Engine::get().world();
  std::vector<std::string> log;

  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  // Inside a callback this is the number of the frame being run, counted from 1; between frames it
  // is the number of frames already run.
  static uint64_t frameNo() { return gameTime().frameCount(); }
  // Makes a callback that logs its name with the frame it ran in, such as "start@1". The frame
  // number is read when the callback fires, not when it is made; the text is held by copy, the log
  // through this.
  std::function<void()> note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(frameNo())); };
  }
};

TEST_F(TweenTest, CompletesAfterItsDurationWithCallbacksInOrder) {
  auto* o = w.createObject("ghost");
  tweens().move(o, {6, 0, 0}, 1.0f).setEase(Ease::Linear).onStart(note("start")).onComplete(note("complete"));
  EXPECT_EQ(tweens().activeCount(), 1);
  frames(30);
  EXPECT_NEAR(o->position().x, 3.0f, 1e-3f);
  // Stops one frame short, at 59 of 60, to catch a tween that ends early.
  frames(29);
  EXPECT_LT(o->position().x, 6.0f);
  EXPECT_EQ(tweens().activeCount(), 1);
  frames(1);
  EXPECT_EQ(o->position(), Vec3(6, 0, 0));  // exactly on the target, not a rounding short
  EXPECT_EQ(tweens().activeCount(), 0);
  // Extra frames after the end would show a completion callback that fires twice.
  frames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"start@1", "complete@60"}));
}

TEST_F(TweenTest, DelayedTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
  auto* o = w.createObject("ghost");
  // The delay and the play are 30 frames each, so onStart belongs to the end of the delay, not to
  // the moment the tween is made.
  tweens().moveX(o, 4.0f, 0.5f).setDelay(0.5f).setEase(Ease::Linear).onStart(note("start")).onComplete(note("complete"));
  frames(10);
  EXPECT_EQ(o->position().x, 0.0f);
  o->setPosition({2, 1, 0});  // moved by something else while the tween waits
  frames(35);                 // 0.25 s into the play
  // Frame 45 is halfway through the play. From the new x of 2 to 4 that gives 3; a start value of
  // 0 taken at creation would give 2.
  EXPECT_NEAR(o->position().x, 3.0f, 1e-3f);
  EXPECT_EQ(o->position().y, 1.0f);
  frames(15);
  EXPECT_EQ(log, (std::vector<std::string>{"start@30", "complete@60"}));
  EXPECT_EQ(o->position().x, 4.0f);
}

// Makes its tween from inside an update, on frame 3, to show when a tween born in mid-frame begins
// to move. The log pointer must be set before that tween completes.
struct TweenOnUpdate : Behaviour {
  std::vector<std::string>* log = nullptr;
  void onUpdate() override {
    if (gameTime().frameCount() == 3)
      tweens().moveX(object(), 1.0f, 0.25f).onComplete([this] {
        log->push_back("update tween@" + std::to_string(gameTime().frameCount()));
      });
  }
};

TEST_F(TweenTest, TweenMadeDuringAFrameTakesItsFirstStepInTheNextOne) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b");
  w.createObject("c")->addComponent<TweenOnUpdate>()->log = &log;
  frames(3);
  // A chain: the second tween starts from the first one's completion callback.
  tweens().moveX(a, 1.0f, 0.25f).setEase(Ease::Linear).onComplete([&] {
    log.push_back("a done@" + std::to_string(frameNo()));
    tweens().moveX(b, 1.0f, 0.25f).setEase(Ease::Linear).onComplete(note("b done"));
  });
  frames(40);
  // Each tween takes 15 frames. Both the one made in frame 3's update and the one made after that
  // frame take their first step in frame 4 and end on 18, logged in creation order. The chained
  // one is made during 18, steps first in 19 and ends on 33.
  EXPECT_EQ(log, (std::vector<std::string>{"update tween@18", "a done@18", "b done@33"}));
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndHaveTheirShape) {
  struct Case {
    Ease ease;
    // The value at t = 0.5, which tells the shapes apart: InCubic gives 0.5 cubed, 0.125. The Back
    // eases pass outside 0 to 1 on purpose, so results must not be clamped, though the input is.
    float half;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},   {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},    {Ease::InSine, 0.292893f}, {Ease::OutSine, 0.707107f},
      {Ease::InOutSine, 0.5f},     {Ease::InBack, -0.087698f}, {Ease::OutBack, 1.087698f},
      {Ease::OutBounce, 0.765625f}, {Ease::OutElastic, 1.015625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluateEase(c.ease, 1.5f), 1.0f);
    EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.half, 1e-4f);
    EXPECT_NEAR(evaluateEase(c.ease, 0.999f), 1.0f, 0.02f);  // no jump at the end
    EXPECT_NEAR(evaluateEase(c.ease, 0.001f), 0.0f, 0.02f);
  }
  // A tween with no ease set uses OutQuad.
  auto* o = w.createObject("o");
  tweens().moveX(o, 1.0f, 1.0f);
  frames(30);
  EXPECT_NEAR(o->position().x, 0.75f, 1e-3f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int loops;
    LoopType type;
    float at40, at45;  // positions at frames 40 and 45 (second play, plays are 30 frames)
    uint64_t completeFrame;
    float end;
  };
  const Case cases[] = {
      {2, LoopType::Restart, 1 / 3.0f, 0.5f, 60, 1.0f},
      {2, LoopType::Yoyo, 2 / 3.0f, 0.5f, 60, 0.0f},
      {3, LoopType::Yoyo, 2 / 3.0f, 0.5f, 90, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops * 10 + static_cast<int>(c.type));
    // Each case needs frame numbers counted from zero, so the object below comes from the new
    // engine's world.
    Engine::reset();
    auto* o = Engine::get().world().createObject("o");
    uint64_t completedAt = 0;
    int starts = 0;
    tweens()
        .moveX(o, 1.0f, 0.5f)
        .setEase(Ease::Linear)
        .setLoops(c.loops, c.type)
        .onStart([&] { ++starts; })
        .onComplete([&] { completedAt = frameNo(); });
    frames(40);
    // Frame 40 is 10 frames into the second play, a third of the way: Restart is at 1/3, Yoyo on
    // its way back is at 2/3.
    EXPECT_NEAR(o->position().x, c.at40, 1e-3f);
    frames(5);
    EXPECT_NEAR(o->position().x, c.at45, 1e-3f);
    frames(60);
    EXPECT_EQ(completedAt, c.completeFrame);
    // A Yoyo with an even number of plays ends where it began, and with an odd number at the
    // target.
    EXPECT_EQ(o->position().x, c.end);
    // onStart belongs to the whole tween, not to each play.
    EXPECT_EQ(starts, 1);
  }
}

TEST_F(TweenTest, ForeverLoopsNeverCompleteUntilKilledWithComplete) {
  auto* o = w.createObject("o");
  bool done = false;
  TweenHandle h = tweens().moveY(o, 2.0f, 0.2f).setLoops(-1, LoopType::Yoyo).onComplete([&] { done = true; });
  frames(1000);
  EXPECT_TRUE(h.isActive());
  EXPECT_FALSE(done);
  EXPECT_GE(o->position().y, 0.0f);
  EXPECT_LE(o->position().y, 2.0f);
  // A play is 12 frames, so after 1000 frames the 84th is running, on its way back to 0.
  // Completing still lands on the target, 2, whichever way the play was going.
  h.kill(true);
  EXPECT_TRUE(done);
  EXPECT_EQ(o->position().y, 2.0f);
  EXPECT_FALSE(h.isActive());
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistanceAtStart) {
  auto* o = w.createObject("o");
  o->setPosition({1, 0, 0});
  uint64_t completedAt = 0;
  // 3 units at 6 units per second: half a second.
  tweens().move(o, {1, 3, 0}, 6.0f).setSpeedBased().setEase(Ease::Linear).onComplete([&] { completedAt = frameNo(); });
  frames(15);
  EXPECT_NEAR(o->position().y, 1.5f, 1e-3f);
  frames(20);
  EXPECT_EQ(completedAt, 30u);

  // The distance is measured when the delay ends, from where the object is then.
  auto* p = w.createObject("p");
  completedAt = 0;
  const uint64_t begin = frameNo();
  // Measured at creation, 10 units at 4 per second would take 150 frames and not finish within the
  // 100 run below.
  tweens().moveX(p, 10.0f, 4.0f).setSpeedBased().setDelay(0.5f).setEase(Ease::Linear).onComplete([&] {
    completedAt = frameNo();
  });
  p->setPosition({8, 0, 0});  // 2 units left at 4 units per second
  frames(100);
  EXPECT_EQ(completedAt, begin + 30 + 30);
}

TEST_F(TweenTest, RotationInterpolatesEulerAnglesAndScaleIsLocal) {
  auto* parent = w.createObject("parent");
  parent->setLocalEulerAngles({0, 0, 90});
  parent->setLocalScale({2, 2, 1});
  auto* spin = w.createObject("spin", parent);
  auto* turn = w.createObject("turn");
  turn->setLocalEulerAngles({0, 0, 350});
  tweens().rotateLocal(spin, {0, 0, 270}, 1.0f).setEase(Ease::Linear);
  tweens().rotate(turn, {0, 0, 10}, 1.0f).setEase(Ease::Linear);  // 340 degrees back, not 20 on
  tweens().scale(spin, {3, 1, 1}, 1.0f).setEase(Ease::Linear);
  frames(30);
  EXPECT_NEAR(spin->localEulerAngles().z, 135.0f, 1e-2f);
  // The parent's 90 degrees are added to the local 135.
  EXPECT_NEAR(spin->eulerAngles().z, 225.0f, 1e-2f);
  // Halfway from 350 down to 10. Taking the short way round would pass through 0 here instead.
  EXPECT_NEAR(turn->eulerAngles().z, 180.0f, 1e-2f);
  EXPECT_NEAR(spin->localScale().x, 2.0f, 1e-4f);
  frames(30);
  EXPECT_NEAR(spin->localEulerAngles().z, 270.0f, 1e-2f);
  EXPECT_NEAR(turn->eulerAngles().z, 10.0f, 1e-2f);
  EXPECT_EQ(spin->localScale(), Vec3(3, 1, 1));
}

TEST_F(TweenTest, AxisMovesRunSideBySideAndWorldMovesIgnoreTheParent) {
  auto* room = w.createObject("room");
  room->setPosition({10, 0, 0});
  room->setLocalScale({2, 2, 1});
  auto* item = w.createObject("item", room);
  tweens().moveX(item, 4.0f, 1.0f);
  tweens().moveY(item, -2.0f, 1.0f);
  auto* local = w.createObject("local", room);
  tweens().moveLocal(local, {1, 1, 0}, 1.0f);
  frames(30);
  room->setPosition({0, 5, 0});  // the room moves and turns under the item mid-way
  room->setLocalEulerAngles({0, 0, 30});
  frames(29);
  // The item starts at world x 10, so 6 units are covered with the default OutQuad. The value
  // holds although the room has moved, since the tween writes a world position on each step.
  EXPECT_NEAR(item->position().x, 10.0f - 6.0f * evaluateEase(Ease::OutQuad, 59 / 60.0f), 1e-3f);
  frames(1);
  EXPECT_NEAR(item->position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(item->position().y, -2.0f, 1e-4f);
  EXPECT_EQ(local->localPosition(), Vec3(1, 1, 0));
  // The local tween has kept its place within the room, so its world position follows the room's
  // new place and angle.
  EXPECT_NEAR(local->position().x, room->localToWorld().transformPoint({1, 1, 0}).x, 1e-4f);
}

TEST_F(TweenTest, ColourFadeAndFillOfComponentsEndWithTheComponent) {
  auto* o = w.createObject("candle");
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->color = {1, 0, 0, 1};
  auto* bar = w.createObject("bar")->addComponent<Image>();
  bar->fillAmount = 0;
  tweens().color(sr, {0, 0, 1, 1}, 1.0f).setEase(Ease::Linear);
  tweens().fill(bar, 1.0f, 1.0f).setEase(Ease::Linear);
  frames(30);
  EXPECT_NEAR(sr->color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(sr->color.b, 0.5f, 1e-3f);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-3f);
  frames(30);
  EXPECT_EQ(sr->color, Color(0, 0, 1, 1));
  EXPECT_EQ(bar->fillAmount, 1.0f);

  // A fade keeps the tint, and pausing the object pauses its components' tweens.
  tweens().fade(sr, 0.0f, 1.0f).setEase(Ease::Linear);
  frames(30);
  // Given the object, not the component, yet it must reach the tween that belongs to the sprite
  // renderer.
  tweens().pause(o);
  frames(30);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-3f);
  EXPECT_EQ(sr->color.b, 1.0f);
  tweens().resume(o);

  // Removing the component ends its tween; the object lives on.
  int calls = 0;
  tweens().fade(sr, 1.0f, 0.5f).onComplete([&] { ++calls; });
  o->removeComponent(sr);
  frames(60);
  EXPECT_EQ(calls, 0);
  // The resumed fade and the new one both belong to the removed component, so a zero count covers
  // the two of them.
  EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, ValueTweensAndDelayedCalls) {
  auto* o = w.createObject("o");
  std::vector<float> seen;
  tweens().value(o, 10.0f, 20.0f, 0.05f, [&](float v) { seen.push_back(v); }).setEase(Ease::Linear);
  tweens().delayedCall(o, 0.5f, note("call"));
  tweens().delayedCall(nullptr, 0.25f, note("ownerless"));
  frames(60);
  // 0.05 s is three frames and so three calls: the setter is not called with the start value 10,
  // and the first value is 10 + 10/3.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 13.3333f, 1e-3f);
  EXPECT_EQ(seen[2], 20.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"ownerless@15", "call@30"}));
}

TEST_F(TweenTest, PauseAndResumeAnObjectsTweensOnly) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b");
  uint64_t aDone = 0;
  tweens().moveX(a, 1.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { aDone = frameNo(); });
  tweens().moveX(b, 1.0f, 1.0f).setEase(Ease::Linear);
  frames(30);
  tweens().pause(a);
  frames(30);
  EXPECT_NEAR(a->position().x, 0.5f, 1e-3f);
  EXPECT_EQ(b->position().x, 1.0f);
  EXPECT_EQ(tweens().activeCount(), 1);  // paused tweens are still alive
  tweens().resume(a);
  frames(40);
  // 30 frames before the pause, 30 paused and 30 after it: the pause adds its full length.
  EXPECT_EQ(aDone, 90u);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
  struct Case {
    bool complete;
    float x;
    int completions;
  };
  for (const Case& c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 1}}) {
    SCOPED_TRACE(c.complete);
    Engine::reset();
    auto* o = Engine::get().world().createObject("o");
    int completions = 0;
    TweenHandle h = tweens().moveX(o, 1.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    TweenHandle waiting = tweens().delayedCall(o, 5.0f, [&] { ++completions; });
    frames(30);
    tweens().kill(o, c.complete);
    EXPECT_NEAR(o->position().x, c.x, 1e-3f);
    // Two tweens hang on the object, the move and the waiting call, so completing them counts 2.
    // The delayed call fires at once, without waiting out its 5 s.
    EXPECT_EQ(completions, 2 * c.completions);
    EXPECT_FALSE(h);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(tweens().activeCount(), 0);
    // Runs past frame 300, when the delayed call would have been due, to show that a killed one
    // does not fire later.
    frames(400);
    EXPECT_EQ(completions, 2 * c.completions);
    EXPECT_NEAR(o->position().x, c.x, 1e-3f);
  }
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  auto* a = w.createObject("a");
  auto* b = w.createObject("b");
  auto* c = w.createObject("c");
  bool bCompleted = false;
  // This tween is made before b's, so its callback runs earlier in the same pass and can still
  // stop b's last step.
  tweens().moveX(a, 1.0f, 0.5f).onComplete([&] {
    tweens().kill(b);                                             // a later tween in the same pass
    tweens().moveY(a, 5.0f, 0.5f).onComplete(note("a again"));  // a new one on the same object
    for (int i = 0; i < 100; ++i) tweens().moveZ(c, 1.0f, 0.5f);  // grows the list mid-pass
  });
  tweens().moveX(b, 1.0f, 0.5f).onComplete([&] { bCompleted = true; });
  frames(29);
  const float bx = b->position().x;
  frames(1);
  EXPECT_FALSE(bCompleted);
  EXPECT_EQ(b->position().x, bx);  // killed before its step in that pass
  frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"a again@60"}));
  EXPECT_EQ(a->position().y, 5.0f);
  EXPECT_EQ(tweens().activeCount(), 0);

  // killAll from a start callback ends the calling tween too.
  int steps = 0;
  tweens().value(a, 0, 1, 1.0f, [&](float) { ++steps; }).onStart([] { tweens().killAll(); });
  tweens().moveX(b, 9.0f, 1.0f);
  frames(10);
  // The start callback comes before the first value, so a tween killed there must not go on to
  // call its setter.
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsSilently) {
  auto* a = w.createObject("a");
  auto* victim = w.createObject("victim");
  auto* child = w.createObject("child", victim);
  int victimCallbacks = 0;
  // Both end on frame 30; a's callback destroys victim before victim's tweens get their turn.
  tweens().moveX(a, 1.0f, 0.5f).onComplete([&] { w.destroy(victim); });
  tweens().moveX(victim, 1.0f, 0.5f).onComplete([&] { ++victimCallbacks; });
  tweens().scale(child, {2, 2, 2}, 0.5f).onComplete([&] { ++victimCallbacks; });
  // A delay of 0.49 s is 29.4 frames, so this one is still waiting after frame 29 and would make
  // its first call on frame 30, just when its owner goes.
  tweens().value(child, 0, 1, 0.5f, [&](float) { ++victimCallbacks; }).setDelay(0.49f);
  frames(29);
  EXPECT_EQ(victimCallbacks, 0);
  frames(1);
  EXPECT_EQ(victimCallbacks, 0);
  EXPECT_EQ(tweens().activeCount(), 0);
  frames(60);
  EXPECT_EQ(victimCallbacks, 0);

  // Destroyed between frames, mid-tween.
  auto* d = w.createObject("d");
  TweenHandle h = tweens().move(d, {1, 1, 1}, 1.0f).onComplete([&] { ++victimCallbacks; });
  frames(10);
  w.destroy(d);
  frames(100);
  EXPECT_EQ(victimCallbacks, 0);
  EXPECT_FALSE(h);
  // Its own last step destroys the owner: the completion callback must not follow.
  auto* e = w.createObject("e");
  // The test for exactly 1 relies on the last step giving the end value itself, with no rounding.
  // The setter runs before the completion callback, so the owner is already destroyed when that
  // callback would be due.
  tweens().value(e, 0, 1, 0.1f, [&](float v) { if (v == 1) w.destroy(e); }).onComplete([&] { ++victimCallbacks; });
  frames(10);
  EXPECT_EQ(victimCallbacks, 0);
  // Tweens on a missing object are ignored and their builder calls harmless.
  tweens().move(nullptr, {1, 1, 1}, 1.0f).setDelay(1).onComplete([&] { ++victimCallbacks; }).kill(true);
  frames(100);
  EXPECT_EQ(victimCallbacks, 0);
  EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndDelays) {
  auto* o = w.createObject("o");
  uint64_t done = 0;
  tweens().moveX(o, 1.0f, 0.5f).setEase(Ease::Linear).onComplete([&] { done = frameNo(); });
  tweens().delayedCall(o, 0.25f, note("call"));
  frames(6);
  // Frames go on being counted while time stands still, so the 120 frozen ones are added to both
  // results: 30 becomes 150 and 15 becomes 135.
  gameTime().setTimeScale(0);
  frames(120);
  EXPECT_NEAR(o->position().x, 0.2f, 1e-3f);
  EXPECT_TRUE(log.empty());
  gameTime().setTimeScale(1);
  frames(24);
  EXPECT_EQ(done, 150u);
  EXPECT_EQ(log, (std::vector<std::string>{"call@135"}));
}

// What the room's save asks before it writes a room: which moves are still going on, and
// puts them at their end. A move made the frame the game stopped (a thing let go onto a
// hand's point just as an advert card opens) has not taken a step yet, but it goes on as soon
// as time does, so it counts and is finished, with its completion; a paused one does not.
TEST_F(TweenTest, AMoveWaitingForTimeToGoOnIsStillGoingOn) {
  auto* landing = w.createObject("landing");
  auto* paused = w.createObject("paused");
  bool landed = false;
  gameTime().setTimeScale(0);
  tweens().moveLocal(landing, {1, 2, 0}, 0.25f).onComplete([&] { landed = true; });
  tweens().moveX(paused, 1.0f, 0.25f);
  tweens().pause(paused);
  frames(30);
  EXPECT_EQ(landing->localPosition().x, 0.0f);
  EXPECT_TRUE(tweens().movesObject(landing));
  EXPECT_FALSE(tweens().movesObject(paused));
  EXPECT_EQ(tweens().finishMoves(landing), 1);
  EXPECT_EQ(landing->localPosition().x, 1.0f);
  EXPECT_EQ(landing->localPosition().y, 2.0f);
  EXPECT_TRUE(landed);
  EXPECT_EQ(tweens().finishMoves(paused), 0);
  EXPECT_EQ(paused->position().x, 0.0f);
}

TEST_F(TweenTest, SceneUnloadDropsOwnerlessTweensAndKeepsPersistentOnes) {
  auto* keeper = w.createObject("keeper");
  w.keepAcrossLoads(keeper);
  auto* roomThing = w.createObject("thing");
  int calls = 0;
  tweens().moveX(keeper, 1.0f, 0.5f);
  tweens().moveX(roomThing, 1.0f, 0.5f).onComplete([&] { ++calls; });
  tweens().delayedCall(nullptr, 0.5f, [&] { ++calls; });
  frames(5);
  w.unloadScene();
  Engine::get().sceneUnloaded();
  // Three tweens were running; the one left is the keeper's. The 40 frames that follow pass frame
  // 30, where the other two would have called back.
  EXPECT_EQ(tweens().activeCount(), 1);
  frames(40);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(keeper->position().x, 1.0f);
}

}  // namespace
