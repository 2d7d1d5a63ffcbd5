// How long the ways between the menu and the rooms take, pressed by a finger where the buttons
// are drawn and counted in frames (60 a second) from the press to the next room's first
// frame: without an advert to show (no advertising network, or nothing ready) at most a
// second, the press answered on the very next frame; on a pass that shows the demo network's
// advert, the waits around it: the arrow's half second and the bar's two halves of two seconds.
#include "../game/FlowFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LoadingSceneTavrel.h"
#include "game/flow/RatePrompt.h"

using namespace flowtest;

namespace {

constexpr int kSecond = 60;

class Waits : public FlowFixture {
 protected:
  bm::Vec2 centreOf(const std::string& uiPath) {
    auto* o = bm::world().findPath(uiPath);
    EXPECT_NE(o, nullptr) << uiPath << " in " << bm::scenes().activeSceneName();
    auto* rt = o ? o->getComponent<bm::RectTransform>() : nullptr;
    if (!rt) return {-1, -1};
    const bm::Rect r = rt->rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  bm::Vec2 screenOfSprite(const std::string& path) {
    auto* sr = bm::world().findPath(path)->getComponent<bm::SpriteRenderer>();
    const bm::Vec3 s = bm::Camera::main()->worldToScreen(sr->bounds().center);
    return {s.x, s.y};
  }
  // A finger down and up again on a button where it is drawn. Down, the button shows it is
  // pressed on the next frame; the click comes with the finger's lift.
  void tapButton(const std::string& uiPath) {
    const bm::Vec2 at = centreOf(uiPath);
    auto* o = bm::world().findPath(uiPath);
    auto* button = o ? o->getComponent<bm::Button>() : nullptr;
    ASSERT_NE(button, nullptr) << uiPath;
    bm::input().touchDown(0, at);
    step();
    EXPECT_TRUE(button->isPressed()) << uiPath << ": the finger's press answers at once";
    bm::input().touchUp(0, at);
    step();
  }
  // Frames from now (the frame of the press just stepped) until `room` is the scene, at most
  // 20 s of them; -1 if it never comes.
  int framesUntil(const std::string& room) {
    for (int n = 0; n < 20 * kSecond; ++n) {
      if (bm::scenes().activeSceneName() == room) return n;
      step();
    }
    return -1;
  }
  // A room button pressed by a finger, with no advert to come: the loading screen is there on
  // the next frame and the room within a second.
  void quickly(const std::string& button, const std::string& room) {
    SCOPED_TRACE(bm::scenes().activeSceneName() + " -> " + room);
    EXPECT_FALSE(game::LoadingSceneTavrel::NextVisitShowsAdvert());
    tapButton(button);
    EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu") << "the curtain is drawn on the next frame";
    const int frames = framesUntil(room);
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, kSecond) << "at most a second from the press to the room";
    settle();
  }
  // A grown-up answers the rate prompt whenever it shows; the room is left to start.
  void settle() {
    step(30);
    if (game::RatePrompt::instance && game::RatePrompt::instance->isOpen())
      click("RoomKit/RatePrompt/Panel/Fit/Window/NotNow");
  }
  void menu() { load("MainMenu"); }
};

TEST_F(Waits, WithoutAdvertsEveryWayTakesAtMostASecondAndAnswersOnTheNextFrame) {
  menu();
  quickly("Canvas/Safe/Play", "OutDoorScene");
  quickly("ToBedroom/Safe/Button", "BedRoomScene");  // the second visit: an advert pass with nothing to show
  quickly("ToYard/Safe/Button", "OutDoorScene");
  EXPECT_EQ(game::LoadingSceneTavrel::AdsCounter, 3);

  // The front door: a tap opens it, its button draws the room's curtain and leads on.
  auto* curtain = bm::world().findPath("RoomKit/Overlay/Curtain");
  ASSERT_NE(curtain, nullptr);
  seconds(0.5f);  // the room's own curtain has opened
  ASSERT_EQ(curtain->getComponent<bm::Image>()->color.a, 0.0f);
  const bm::Vec2 door = screenOfSprite("Fittings/FrontDoor/Shut");
  bm::input().touchDown(0, door);
  step();
  bm::input().touchUp(0, door);
  step();
  ASSERT_TRUE(shown("FrontDoorGo/Safe/Button")) << "the door opened";
  tapButton("FrontDoorGo/Safe/Button");
  step();
  EXPECT_GT(curtain->getComponent<bm::Image>()->color.a, 0.0f) << "the curtain starts to close at once";
  const int frames = 1 + framesUntil("HallScene");
  EXPECT_GE(frames, 0);
  EXPECT_LE(frames, kSecond) << "through the door in at most a second";
}

TEST_F(Waits, ThePassThatShowsAnAdvertKeepsItsWaitsAndTheOthersDoNot) {
  ads = "demo";
  restart();
  menu();
  seconds(1.5f);  // the demo network has filled its slots
  // The first visit is no advert pass: quick, though adverts are ready.
  quickly("Canvas/Safe/Play", "OutDoorScene");

  // The second is, and an advert is ready: the arrow's half second, half the bar in two
  // seconds, the advert (the game's time stands still under it until it is closed), the other
  // half in two seconds.
  ASSERT_TRUE(game::LoadingSceneTavrel::NextVisitShowsAdvert());
  tapButton("ToBedroom/Safe/Button");
  EXPECT_EQ(bm::scenes().activeSceneName(), "OutDoorScene") << "the arrow's sound plays out first";
  EXPECT_NEAR(framesUntil("LoadingMenu"), kSecond / 2, 1);
  int toCard = 0;
  while (!bm::world().findPath("AdCard") && toCard < 5 * kSecond) {
    step();
    ++toCard;
  }
  EXPECT_NEAR(toCard, 2 * kSecond, 2) << "the advert comes at the half-way mark";
  ASSERT_TRUE(bm::world().findPath("AdCard"));
  seconds(5.5f);  // its close button shows after five seconds
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu") << "nothing goes on under the advert";
  tapButton("AdCard/Card/Close");
  step();
  ASSERT_FALSE(bm::world().findPath("AdCard"));
  const int rest = framesUntil("BedRoomScene");
  EXPECT_NEAR(rest, 2 * kSecond, 3) << "the second half of the bar";
  settle();

  // The third visit: no advert pass again.
  quickly("ToYard/Safe/Button", "OutDoorScene");
}

}  // namespace
