// The touch broadcast: which touches become events, the UI rule at the press, and the
// subscriber lists that outlive scenes.
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "RoomFixture.h"

using namespace roomtest;
using game::MainScript;

namespace {

// Tests how raw touches become game events and how subscribers to those events are kept. A touch
// is fed to the input, one frame runs, and the main script raises down, moved or ended for the
// first finger; handlers record these in a list that the tests compare. Subscriber lists are
// static and outlive a scene, so the fixture must detach its handlers itself. The event type
// underneath is tested alone first, including a handler that removes another while the event is
// being raised.
TEST(GameEventTest, HandlersRunInSubscriptionOrderAndMayLeaveWhileRaised) {
  game::GameEvent<int> ev;
  std::vector<std::string> calls;
  // Declared before the first handler so that the handler can capture it by reference. It receives
  // its real token only when b subscribes.
  game::EventToken b = 0;
  game::EventToken a = ev.subscribe([&](int v) {
    calls.push_back(named("a", v));
    ev.unsubscribe(b);  // b must not run after this, not even in this raise
  });
  b = ev.subscribe([&](int v) { calls.push_back(named("b", v)); });
  game::EventToken c = ev.subscribe([&](int v) { calls.push_back(named("c", v)); });
  ev.raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
  // Unsubscribing sets the caller's token to zero, so the second attempt below removes nothing and
  // a and c remain.
  EXPECT_EQ(b, 0u);
  game::EventToken stranger = 12345;
  ev.unsubscribe(stranger);  // not subscribed: nothing happens
  ev.unsubscribe(b);
  EXPECT_EQ(ev.size(), 2u);
  ev.unsubscribe(a);
  ev.unsubscribe(c);
  EXPECT_TRUE(ev.empty());
  ev.raise(2);  // no subscriber: nothing
  EXPECT_EQ(calls.size(), 2u);
}

class MainScriptTest : public RoomFixture {
 protected:
  // Handlers are added after the scene has started, so the list holds only what the test itself
  // causes.
  void SetUp() override {
    RoomFixture::SetUp();
    begin();
    makeCamera({0, 0, -10}, 5, false);
    makeMainScript(40, 8);
    end();
    subscribe();
  }
  // The handlers capture this test object, while the lists they sit in are static. They have to be
  // removed before the object goes, or a later raise would call into a dead fixture.
  void TearDown() override {
    unsubscribe();
    RoomFixture::TearDown();
  }
  void subscribe() {
    down = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) {
      events.push_back("down");
      lastDown = p;
    });
    moved = MainScript::OnMouseMoved.subscribe([this] { events.push_back("moved"); });
    ended = MainScript::OnMouseEnded.subscribe([this] { events.push_back("ended"); });
  }
  void unsubscribe() {
    MainScript::OnMouseDown.unsubscribe(down);
    MainScript::OnMouseMoved.unsubscribe(moved);
    MainScript::OnMouseEnded.unsubscribe(ended);
  }
  // Takes the input call as a member pointer, so one helper serves down, move and up. The step
  // matters because touches turn into events during a frame.
  void touch(void (bm::Input::*feed)(int, bm::Vec2), int finger, bm::Vec2 px) {
    (bm::input().*feed)(finger, px);
    step();
  }

  std::vector<std::string> events;
  bm::Vec3 lastDown;
  game::EventToken down = 0, moved = 0, ended = 0;
};

using Events = std::vector<std::string>;

TEST_F(MainScriptTest, PublishesTheBackgroundHalfHeightAndTheMultiTouchSwitch) {
  EXPECT_EQ(MainScript::instance.get(), mainScript);
  // Half of the background height 8 passed to makeMainScript.
  EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 4.0f);
  EXPECT_FALSE(bm::input().multiTouchEnabled());
}

TEST_F(MainScriptTest, FirstTouchBecomesDownMovedEnded) {
  touch(&bm::Input::touchDown, 0, {100, 200});
  EXPECT_EQ(events, Events{"down"});
  // The event carries the touch point in screen pixels with z at zero; it is not converted to
  // world coordinates.
  expectNear(lastDown, {100, 200, 0});
  step();  // held still: stationary
  EXPECT_EQ(events, Events{"down"});
  touch(&bm::Input::touchMove, 0, {120, 200});
  touch(&bm::Input::touchUp, 0, {120, 200});
  EXPECT_EQ(events, (Events{"down", "moved", "ended"}));
}

TEST_F(MainScriptTest, ASecondFingerChangesNothing) {
  bm::input().setMultiTouchEnabled(true);  // even when the platform reports it
  touch(&bm::Input::touchDown, 0, {100, 200});
  touch(&bm::Input::touchDown, 1, {600, 300});
  touch(&bm::Input::touchMove, 1, {650, 300});
  touch(&bm::Input::touchUp, 1, {650, 300});
  EXPECT_EQ(events, Events{"down"});
}

TEST_F(MainScriptTest, CancelledTouchRaisesNoEnd) {
  touch(&bm::Input::touchDown, 0, {100, 200});
  bm::input().touchCancel(0);
  step();
  EXPECT_EQ(events, Events{"down"});
}

TEST_F(MainScriptTest, TouchBeganOverUIRaisesNoDownButItsMovesAndEndStillCount) {
  auto* canvasObj = w().createObject("Canvas");
  canvasObj->addComponent<bm::RectTransform>();
  canvasObj->addComponent<bm::Canvas>();
  auto* button = w().createObject("SettingsButton", canvasObj);
  auto* rt = button->addComponent<bm::RectTransform>();
  rt->sizeDelta = {200, 200};
  button->addComponent<bm::Image>();
  // Runs a frame with the canvas in place before the touch begins.
  step();
  // Whether the UI takes the touch matters only for the down event. The finger starts on the
  // button, so no down is raised, but its later move and its end are still reported.
  touch(&bm::Input::touchDown, 0, {640, 360});
  touch(&bm::Input::touchMove, 0, {900, 360});
  touch(&bm::Input::touchUp, 0, {900, 360});
  EXPECT_EQ(events, (Events{"moved", "ended"}));
}

TEST_F(MainScriptTest, SubscribersOutliveTheScene) {
  bm::world().unloadScene();
  bm::Engine::get().sceneUnloaded();
  EXPECT_EQ(MainScript::instance.get(), nullptr);
  begin();
  makeMainScript();
  end();
  // The handlers from SetUp were never removed, so they receive the new main script's event. A
  // single entry also shows that the old script no longer raises any.
  touch(&bm::Input::touchDown, 0, {100, 200});
  EXPECT_EQ(events, Events{"down"});
}

}  // namespace
