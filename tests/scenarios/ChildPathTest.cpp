// The way a child goes through the whole game, pressing only the game's own buttons: the
// title's Play (nothing asked before it), the menu's Play into
// the yard, every room by its picture buttons, the settings of one room with every switch
// flipped, Home to the menu, the back key's exit confirmation and "no". A second run of the
// program on the same data folder finds the switches as they were.
#include "../game/FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/StoredSettings.h"

using namespace flowtest;

namespace {

class ChildPath : public FlowFixture {
 protected:
  // Presses a room button and follows it through the loading screen into `room`.
  void goBy(const std::string& button, const std::string& room) {
    SCOPED_TRACE(bm::scenes().activeSceneName() + " -> " + room + " by " + button);
    bm::audio().clearPlayed();
    click(button + "/Safe/Button");
    EXPECT_TRUE(played("arrow_whoosh") + played("door_knock") >= 1) << "a button answers with a sound";
    ASSERT_TRUE(until("LoadingMenu", 1));
    ASSERT_TRUE(until(room, 5));
    step(30);
    arrived.push_back(room);
    // A grown-up answers the rate prompt whenever it shows.
    if (game::RatePrompt::instance && game::RatePrompt::instance->isOpen()) {
      promptSeen = true;
      click("RoomKit/RatePrompt/Panel/Fit/Window/NotNow");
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
  tap("Canvas/Safe/Play");
  ASSERT_TRUE(until("Loading", 1.5f));
  ASSERT_TRUE(until("MainMenu", 6));
  step();
  tap("Canvas/Safe/Play");
  ASSERT_TRUE(until("LoadingMenu", 2.5f));
  ASSERT_TRUE(until("OutDoorScene", 5));
  step(30);

  goBy("ToBedroom", "BedRoomScene");
  goBy("ToWashroom", "WashRoomScene");
  goBy("ToDining", "DinningScene");
  goBy("ToHall", "HallScene");
  goBy("ToYard", "OutDoorScene");
  goBy("ToHall", "HallScene");
  goBy("ToDining", "DinningScene");
  goBy("ToHall", "HallScene");
  goBy("ToDining", "DinningScene");
  goBy("ToHall", "HallScene");
  goBy("ToYard", "OutDoorScene");
  goBy("ToBedroom", "BedRoomScene");
  goBy("ToYard", "OutDoorScene");
  goBy("ToBedroom", "BedRoomScene");
  goBy("ToWashroom", "WashRoomScene");
  goBy("ToBedroom", "BedRoomScene");
  EXPECT_TRUE(promptSeen) << "after a few rooms the rate prompt asks a grown-up once";

  // The settings of the bedroom: every switch flipped, then Home.
  const std::string w = "RoomKit/Settings/Panel/Fit/Window/";
  click("RoomKit/Settings/Safe/OpenButton");
  ASSERT_EQ(bm::gameTime().timeScale(), 0);
  const int buzzes = bm::device().vibrationCount();
  for (const char* row : {"Sound", "Music", "Vibration"}) click(w + row);
  EXPECT_EQ(musicVolume(), 0);
  EXPECT_EQ(bm::device().vibrationCount(), buzzes) << "turning vibration off does not buzz";
  click(w + "Home");
  ASSERT_TRUE(until("LoadingMenu", 1));
  ASSERT_TRUE(until("MainMenu", 5));
  step();
  back();
  EXPECT_TRUE(shown("Canvas/Exit")) << "the back key asks whether to leave";
  click("Canvas/Exit/Window/No");
  EXPECT_FALSE(shown("Canvas/Exit"));
  EXPECT_FALSE(bm::device().quitRequested());
  EXPECT_FALSE(anyLock());

  // The next day: the same device, the game started again.
  restart();
  load("Title");
  EXPECT_EQ(musicVolume(), 0) << "the music stays off from the title on";
  seconds(1.2f);
  click("Canvas/Safe/Play");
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
