// The way a child goes through the whole game, pressing only the game's own buttons with a
// finger, where they are drawn: the title's Play (nothing asked before it), the menu's Play
// into the yard, every room by its arrows and back the way it came, the front door, both
// mini-games from the rooms that open them and back, the settings of one room with every
// switch flipped, Home to the menu, the back key's exit confirmation and "no". A second run of
// the program on the same data folder finds the switches as they were.
//
// The house is one row: washroom, bedroom, yard, hall, dining room. A corner arrow leads to the
// next room that way; the shadow puzzle opens from the yard, the word game from the washroom.
#include "../game/FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/StoredSettings.h"

using namespace flowtest;

namespace {

class ChildPath : public FlowFixture {
 protected:
  // A finger on the middle of the button as it is drawn: down one frame, up the next. The
  // press goes through the pointer's route, so a button covered by another one (or by a
  // pop-up) fails here.
  void press(const std::string& path) {
    SCOPED_TRACE("pressing " + path + " in " + bm::scenes().activeSceneName());
    bm::SceneObject* o = bm::world().findPath(path);
    ASSERT_NE(o, nullptr) << "no " << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
    auto* b = o->getComponent<bm::Button>();
    auto* rt = o->getComponent<bm::RectTransform>();
    ASSERT_TRUE(b && rt) << path << " is not a button";
    // A pop-up grows in, a button slides in: a child waits for it to be there.
    auto middle = [rt] {
      const bm::Rect r = rt->rect();
      return bm::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    for (int i = 0; i < 60 && bm::ui().buttonAt(middle()) != b; ++i) step();
    const bm::Vec2 at = middle();
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < static_cast<float>(bm::screen().width()) &&
                at.y < static_cast<float>(bm::screen().height()))
        << path << " is off the screen, at " << at.x << ", " << at.y;
    ASSERT_EQ(bm::ui().buttonAt(at), b) << "a finger on " << path << " presses something else";
    bm::input().touchDown(0, at);
    step();
    bm::input().touchUp(0, at);
    step();
  }
  // A finger on a point of the room, through the main camera.
  void tapWorld(bm::Vec2 w) {
    const bm::Vec3 at = bm::Camera::main()->worldToScreen({w.x, w.y, 0});
    bm::input().touchDown(0, {at.x, at.y});
    step();
    bm::input().touchUp(0, {at.x, at.y});
    step();
  }
  // Presses a room's arrow and follows it through the loading screen into `room`.
  void goBy(const std::string& button, const std::string& room, const std::string& loading = "LoadingMenu",
            bool alreadyPressed = false) {
    SCOPED_TRACE(bm::scenes().activeSceneName() + " -> " + room + " by " + button);
    if (!alreadyPressed) bm::audio().clearPlayed();
    press(button + "/Safe/Button");
    EXPECT_TRUE(played("arrow_whoosh") + played("door_knock") + played("button_click") >= 1)
        << "a button answers with a sound";
    if (!loading.empty()) {  // a door goes straight through
      ASSERT_TRUE(until(loading, 1));
    }
    ASSERT_TRUE(until(room, 6));
    step(30);
    arrived.push_back(room);
    // A grown-up answers the rate prompt whenever it shows.
    if (game::RatePrompt::instance && game::RatePrompt::instance->isOpen()) {
      promptSeen = true;
      press("RoomKit/RatePrompt/Panel/Fit/Window/NotNow");
    }
    EXPECT_FALSE(anyLock()) << "nothing holds the input on arrival";
    EXPECT_EQ(bm::gameTime().timeScale(), 1);
  }
  float musicVolume() {
    auto* bg = bm::world().find("BgSound");
    return bg ? bg->getComponent<bm::AudioSource>()->volume : -1;
  }

  std::vector<std::string> arrived;
  bool promptSeen = false;
};

TEST_F(ChildPath, FromTheTitleThroughEveryRoomAndBackToTheMenu) {
  load(bm::scenes().sceneName(0));
  ASSERT_EQ(bm::scenes().activeSceneName(), "Title");
  seconds(1.2f);  // the Play button has slid in
  press("Canvas/Safe/Play");
  ASSERT_TRUE(until("Loading", 1.5f));
  ASSERT_TRUE(until("MainMenu", 6));
  step();
  press("Canvas/Safe/Play");
  ASSERT_TRUE(until("LoadingMenu", 2.5f));
  ASSERT_TRUE(until("OutDoorScene", 5));
  step(30);

  // Out along the row and back the way it came, each room by its arrows.
  goBy("ToBedroom", "BedRoomScene");
  goBy("ToWashroom", "WashRoomScene");
  // The word game opens from the washroom (a level button, through the simple loading
  // screen) and its way back leads to the washroom.
  goBy("ToWordGame", "HangManScene", "Loading");
  goBy("LeaveGame", "WashRoomScene");
  goBy("ToBedroom", "BedRoomScene");
  goBy("ToYard", "OutDoorScene");
  goBy("ToHall", "HallScene");
  goBy("ToDining", "DinningScene");
  goBy("ToHall", "HallScene");
  goBy("ToYard", "OutDoorScene");
  // The shadow puzzle opens from the yard and comes back to it.
  goBy("ToShadowPuzzle", "MiniGame1", "Loading");
  goBy("LeaveGame", "OutDoorScene");
  // The front door goes through itself into the hall: a tap opens it, its button goes in;
  // the hall's arrow to the left comes back out.
  ASSERT_FALSE(shown("FrontDoorGo/Safe/Button")) << "the door's way in shows only when it is open";
  tapWorld({0, -0.2f});
  ASSERT_TRUE(shown("FrontDoorGo/Safe/Button")) << "a tap on the front door opens it";
  goBy("FrontDoorGo", "HallScene", "", true);
  goBy("ToYard", "OutDoorScene");
  goBy("ToBedroom", "BedRoomScene");
  goBy("ToYard", "OutDoorScene");
  goBy("ToBedroom", "BedRoomScene");
  EXPECT_TRUE(promptSeen) << "after a few rooms the rate prompt asks a grown-up once";

  // The settings of the bedroom: every switch flipped, then Home.
  const std::string w = "RoomKit/Settings/Panel/Fit/Window/";
  press("RoomKit/Settings/Safe/OpenButton");
  ASSERT_EQ(bm::gameTime().timeScale(), 0);
  const int buzzes = bm::device().vibrationCount();
  for (const char* row : {"Sound", "Music", "Vibration"}) press(w + row);
  EXPECT_EQ(musicVolume(), 0);
  EXPECT_EQ(bm::device().vibrationCount(), buzzes) << "turning vibration off does not buzz";
  press(w + "Home");
  ASSERT_TRUE(until("LoadingMenu", 1));
  ASSERT_TRUE(until("MainMenu", 5));
  step();
  back();
  EXPECT_TRUE(shown("Canvas/Exit")) << "the back key asks whether to leave";
  press("Canvas/Exit/Window/No");
  EXPECT_FALSE(shown("Canvas/Exit"));
  EXPECT_FALSE(bm::device().quitRequested());
  EXPECT_FALSE(anyLock());

  // The next day: the same device, the game started again.
  restart();
  load("Title");
  EXPECT_EQ(musicVolume(), 0) << "the music stays off from the title on";
  seconds(1.2f);
  press("Canvas/Safe/Play");
  ASSERT_TRUE(until("MainMenu", 8));
  step();
  for (const char* k : {game::keys::Volume, game::keys::Music, game::keys::Vibration})
    EXPECT_EQ(bm::settings().getInt(k), 0) << k;
  EXPECT_FALSE(bm::settings().hasKey("AdsPersonalised")) << "no grown-up was asked, so nothing was answered";
  auto knobX = [](const char* row) {
    return bm::world()
        .findPath(std::string("Settings/Panel/Fit/Window/") + row + "/Rail/Frame/Knob")
        ->getComponent<bm::RectTransform>()
        ->anchoredPosition.x;
  };
  for (const char* row : {"Sound", "Music", "Vibration"}) EXPECT_EQ(knobX(row), 181) << row << " shows off";
}

}  // namespace
