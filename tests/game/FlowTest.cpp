// The scene flow on the game's own scenes: loading screens and their advert cadence, room
// buttons, the title and the menu with their pop-ups, the settings panel and its store,
// the safe-area fitting, the house's music across scenes.
#include <cmath>
#include <random>

#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/BgSoundController.h"
#include "game/core/SoundManager.h"
#include "game/flow/BackButtonScript.h"
#include "game/flow/LoadNextScene.h"
#include "game/flow/Loading.h"
#include "game/flow/LoadingSceneTavrel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/Navigation.h"
#include "game/flow/SettingPopup.h"
#include "game/flow/StoredSettings.h"

using namespace flowtest;
using game::GameManager;
using game::Loading;
using game::LoadingSceneTavrel;

namespace {

// These paths hold for the rooms, where the settings sit under RoomKit; the in-game menu has the
// same panel under a root of its own, "Settings/...". The open button lies outside Panel, so it
// can be pressed while the panel is hidden. kWindow ends in a slash so that a row or button name
// can be appended directly.
const std::string kPanel = "RoomKit/Settings/Panel";
const std::string kOpen = "RoomKit/Settings/Safe/OpenButton";
const std::string kWindow = "RoomKit/Settings/Panel/Fit/Window/";

// A missing source gives -1, which is neither silent (0) nor full (1), so a check against either
// value fails instead of passing by accident.
float volumeOf(bm::Ref<bm::AudioSource> s) { return s ? s->volume : -1; }
// Looks the music object up by name on each call, so it needs no pointer kept across scene loads;
// -1 again stands for "no object or no source".
float musicVolume() {
  auto* bg = bm::world().find("BgSound");
  auto* a = bg ? bg->getComponent<bm::AudioSource>() : nullptr;
  return a ? a->volume : -1;
}
// The row must exist in a loaded room scene, as nothing here checks for null. The panel need not
// be open: the restart test reads knobs from a room whose settings were never opened.
bm::Vec2 knob(const std::string& row) {
  return bm::world().findPath(kWindow + row + "/Rail/Frame/Knob")->getComponent<bm::RectTransform>()->anchoredPosition;
}

// ---- loading screens ----

TEST_F(FlowFixture, EverySecondSimplePassIsAnAdvertPassAndItsCaptionSaysSoOnlyOnline) {
  // What one pass sets up (online) and what it should yield (advert); the caption's expected state
  // is derived from the two together.
  struct Pass {
    bool online;
    bool advert;
  };
  // Adverts fall on passes 2 and 4. The 4th is offline on purpose: the cadence still marks it as
  // an advert pass, but the caption must stay the plain one.
  const Pass passes[] = {{true, false}, {true, true}, {true, false}, {false, true}};
  load("Title");
  for (size_t i = 0; i < std::size(passes); ++i) {
    bm::device().setNetworkReachable(passes[i].online);
    // From the second round on this is called while the loading screen itself is still up. Two
    // frames are enough for the screen to appear and far too few for its half-second bar to fill
    // and leave.
    Loading::LoadingScene(3);
    step(2);
    ASSERT_EQ(bm::scenes().activeSceneName(), "Loading");
    EXPECT_EQ(Loading::LoadingAd, passes[i].advert) << "pass " << i + 1;
    const bool adCaption = passes[i].online && passes[i].advert;
    EXPECT_EQ(shown("Canvas/Safe/AdCaption"), adCaption) << "pass " << i + 1;
    EXPECT_EQ(shown("Canvas/Safe/Caption"), !adCaption) << "pass " << i + 1;
  }
  EXPECT_EQ(Loading::CounterforDisplayAds, 0) << "the 4th pass starts the count again";
}

TEST_F(FlowFixture, TheSimpleScreenLoadsItsTargetOnTheFrameTheBarIsFull) {
  load("Title");
  Loading::LoadingScene(3);
  step();
  // Points into the loading scene, so it may be read only while that scene is active; the loop
  // checks the scene's name before each read.
  auto* bar = bm::world().findPath("Canvas/Safe/Bar/Fill")->getComponent<bm::Image>();
  float before = 0;
  bool hookBeforePoint4 = false;
  int frames = 0;
  // The cap of 400 frames, under seven seconds, ends the loop if the screen never leaves; the
  // scene check after it then fails.
  while (bm::scenes().activeSceneName() == "Loading" && frames < 400) {
    // Read before the step, so after the loop it holds the fill as it stood just before the frame
    // that loaded the target. A value below 1 there shows that the bar filled and the scene
    // changed in the same frame.
    before = bar->fillAmount;
    if (before < 0.4f && Loading::AdsDisplayed) hookBeforePoint4 = true;
    step();
    ++frames;
  }
  // Build index 3 is LoadingMenu, which is why this name is expected.
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
  EXPECT_LT(before, 1.0f) << "loaded before the bar was full";
  // Half a second at 60 frames a second is 30 frames; the margin of 2 covers the step taken before
  // counting began.
  EXPECT_NEAR(frames, 30, 2) << "half a second of game time: no advert shows here, so none is waited for";
  EXPECT_FALSE(hookBeforePoint4);
  EXPECT_TRUE(Loading::AdsDisplayed);
  EXPECT_FALSE(GameManager::Instance().ForUI);
}

// With no advert to show (no network here) no visit waits for one: each is half a second long.
TEST_F(FlowFixture, TheAnimatedScreenAnnouncesEverySecondVisitOnlineAndGoesWhereItWasLastToldTo) {
  load("Title");
  for (int visit = 1; visit <= 3; ++visit) {
    bm::device().setNetworkReachable(visit != 3);
    LoadingSceneTavrel::sceneName = "MainMenu";  // an earlier scene wrote something else ...
    game::GoThroughLoadingMenu("Title");         // ... and the last one wins
    step(2);
    ASSERT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
    const std::string caption = bm::world().findPath("Canvas/Safe/Caption")->getComponent<bm::Text>()->text;
    EXPECT_EQ(caption == "LOADING AD...", visit == 2) << "visit " << visit << ": " << caption;
    // 24 frames on top of the 2 above make 26, still short of the 30 in half a second. The wait of
    // up to 12 more that follows reaches 38, so the change has to fall between those two points.
    seconds(0.4f);
    EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu") << "visit " << visit << " shows its curtain";
    ASSERT_TRUE(until("Title", 0.2f)) << "visit " << visit << " is half a second long";
  }
  // The counter rises with each visit, the offline one included, and is not set back after an
  // advert pass.
  EXPECT_EQ(LoadingSceneTavrel::AdsCounter, 3);
}

TEST_F(FlowFixture, ALoadingScreenWithNowhereToGoLeadsToTheMenu) {
  // Loaded directly instead of through GoThroughLoadingMenu, so on this fresh engine no target has
  // been named.
  load("LoadingMenu");
  EXPECT_TRUE(until("MainMenu", 5)) << "no scene name written";
  Loading::LoadingScene(99);
  EXPECT_TRUE(until("Loading", 1));
  EXPECT_TRUE(until("MainMenu", 6)) << "no scene at that build index";
}

// ---- room buttons ----

// On the way to an advert a delayed button lets its sound play out first, as it always did.
TEST_F(FlowFixture, ADelayedRoomButtonPressedTwicePlaysTwiceAndMovesOnce) {
  // The networks are read in start(), which SetUp has already run with "none", so the change takes
  // effect only through the restart.
  ads = "demo";
  restart();
  load("MainMenu");  // the advertising manager starts here and stays
  seconds(1.5f);     // the demo adverts are in
  LoadingSceneTavrel::AdsCounter = 1;  // the next visit is an advert pass
  // load() goes straight to the room without passing the loading screen, so the counter set above
  // is still 1 when the button is pressed.
  load("BedRoomScene");
  ASSERT_TRUE(LoadingSceneTavrel::NextVisitShowsAdvert());
  bm::audio().clearPlayed();
  click("ToYard/Safe/Button");
  step(5);
  click("ToYard/Safe/Button");
  EXPECT_EQ(played("arrow_whoosh"), 2);
  // The first press is 25 frames old by now: 1 for its click, 5 stepped, 1 for the second click
  // and 18 here. That is just short of the 30 frames of the delay.
  seconds(0.3f);
  EXPECT_EQ(bm::scenes().activeSceneName(), "BedRoomScene") << "it waits half a second";
  ASSERT_TRUE(until("LoadingMenu", 0.3f));
  // A further second gives a second move, had the second press queued one, time to happen; it
  // would raise the counter above 2.
  step(60);
  EXPECT_EQ(LoadingSceneTavrel::AdsCounter, 2) << "one move";
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "OutDoorScene");
}

// With no advert to come, the same button waits for nothing: the curtain is there next frame.
TEST_F(FlowFixture, ADelayedRoomButtonWithNoAdvertToComeLeavesWithinThePress) {
  load("BedRoomScene");
  bm::audio().clearPlayed();
  click("ToYard/Safe/Button");
  EXPECT_EQ(played("arrow_whoosh"), 1);
  // click() steps a single frame, so finding the curtain here means that no delay was run at all.
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "OutDoorScene");
  EXPECT_TRUE(until("OutDoorScene", 1));
}

TEST_F(FlowFixture, AnImmediateRoomButtonLeavesWithinThePress) {
  load("BedRoomScene");
  bm::audio().clearPlayed();
  click("ToWashroom/Safe/Button");  // one frame: the press, then the load at its end
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "WashRoomScene");
  EXPECT_EQ(played("door_knock"), 1);
  EXPECT_FALSE(anyLock()) << "room buttons leave the locks alone";
}

// The level starts at 7, a value different from the target 4, so a write and a non-write can be
// told apart: the plain button must leave 7, the settings button must turn it into 4. Both must
// load the target.
TEST_F(FlowFixture, LoadNextSceneRemembersTheLevelOnlyWhenItIsASettingsButton) {
  for (bool isSetting : {false, true}) {
    load("Title");
    GameManager::Instance().SelectedLevel = 7;
    auto* o = bm::world().createObject("Next");
    o->addComponent<bm::Button>();
    auto* next = o->addComponent<game::LoadNextScene>();
    next->SceneToLoad = 4;
    next->IsSetting = isSetting;
    // The fields are set before this frame and the click comes after it, so the new component has
    // had a frame to start with its final values.
    step();
    o->getComponent<bm::Button>()->click();
    step();
    EXPECT_EQ(GameManager::Instance().SelectedLevel, isSetting ? 4 : 7) << "IsSetting " << isSetting;
    EXPECT_EQ(Loading::SceneToLoad, 4);
    EXPECT_EQ(bm::scenes().activeSceneName(), "Loading");
  }
}

TEST_F(FlowFixture, TheBackKeyLeavesOnceHoweverOftenItComes) {
  load("Title");
  auto* o = bm::world().createObject("Back");
  o->addComponent<game::BackButtonScript>()->goToSceneName = "LoadingMenu";
  step();
  GameManager::Instance().ForUI = true;  // the title's own exit confirmation stays shut
  // The three presses come on successive frames. ForUI is set throughout, so this also shows that
  // the script leaves without regard to that lock.
  for (int i = 0; i < 3; ++i) back();
  ASSERT_TRUE(until("LoadingMenu", 2));
  step(2);
  // A second load of the same screen would count as another visit, so 1 here rules out a repeated
  // load as well as a repeated press.
  EXPECT_EQ(LoadingSceneTavrel::AdsCounter, 1) << "one load, one visit";
  EXPECT_EQ(bm::world().findObjectsOfType<LoadingSceneTavrel>().size(), 1u);
}

// ---- the title screen ----

TEST_F(FlowFixture, TheTitlesPlayLeadsToTheMenuOnceAndLocksTheOtherButtonsMeanwhile) {
  load("Title");
  bm::audio().clearPlayed();
  // All three clicks find a live button, since click() fails otherwise. The lock therefore works
  // in what the buttons do: the second Play adds no sound and Policy opens nothing.
  click("Canvas/Safe/Play");
  click("Canvas/Safe/Play");
  click("Canvas/Safe/Policy");
  EXPECT_EQ(played("lets_play"), 1);
  EXPECT_FALSE(shown("Canvas/Privacy")) << "the privacy pop-up waits while Play holds the input";
  ASSERT_TRUE(until("Loading", 1.1f));
  // Build index 1 is the menu, reached through the simple loading screen; the lock taken by Play
  // must be free again by the time that screen is up.
  EXPECT_EQ(Loading::SceneToLoad, 1);
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_TRUE(until("MainMenu", 6));
}

TEST_F(FlowFixture, TheTitlesBackKeyAsksToLeaveButNotOverItsPrivacyNote) {
  load("Title");
  click("Canvas/Safe/Policy");
  ASSERT_TRUE(shown("Canvas/Privacy"));
  // The note must also survive the back key: its Ok button is pressed next, and click() fails if
  // that is gone.
  back();
  EXPECT_FALSE(shown("Canvas/Exit"));
  click("Canvas/Privacy/Fit/Window/Ok");
  EXPECT_FALSE(shown("Canvas/Privacy"));
  back();
  EXPECT_TRUE(shown("Canvas/Exit"));
  EXPECT_TRUE(GameManager::Instance().ForUI);
  click("Canvas/Exit/Fit/Window/No");
  EXPECT_FALSE(shown("Canvas/Exit"));
  EXPECT_FALSE(GameManager::Instance().ForUI);
  // Checked after No and before Yes, so that the request seen at the end can come only from the
  // second round.
  EXPECT_FALSE(bm::device().quitRequested());
  back();
  click("Canvas/Exit/Fit/Window/Yes");
  EXPECT_TRUE(bm::device().quitRequested());
}

// ---- the in-game menu ----

TEST_F(FlowFixture, TheMenuPutsNothingBeforePlayAndOffersToLeaveButNotOverItsSettings) {
  load("MainMenu");
  // The consent is already stored once the scene has loaded, with no button pressed, so no
  // question stands between the child and Play.
  EXPECT_EQ(bm::settings().getInt(game::keys::ConsentSet), 1);
  EXPECT_FALSE(shown("GrownUps/Panel")) << "the grown-ups' notice waits behind the gate";
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_TRUE(game::MainMenu::ExitIsOk) << "from the first visit on";
  // Not while the settings are open.
  click("Settings/Safe/OpenButton");
  back();
  EXPECT_FALSE(shown("Canvas/Exit"));
  // Closing the settings must free the back key again; the same press that did nothing above now
  // opens the exit question.
  click("Settings/Panel/Fit/Window/Close");
  back();
  EXPECT_TRUE(shown("Canvas/Exit"));
  EXPECT_TRUE(shown("Canvas/Dim"));
  // The exit question hides the menu's own buttons instead of just covering them, and No must
  // bring both back.
  EXPECT_FALSE(shown("Canvas/Safe/Play"));
  EXPECT_FALSE(shown("Canvas/Safe/GrownUps"));
  click("Canvas/Exit/Window/No");
  EXPECT_FALSE(shown("Canvas/Exit"));
  EXPECT_TRUE(shown("Canvas/Safe/Play"));
  EXPECT_TRUE(shown("Canvas/Safe/GrownUps"));
}

// The menu's Play waits its two seconds, its other buttons locked, only on the way to an
// advert; with none to come it leaves within the press.
TEST_F(FlowFixture, TheMenusPlayLocksItsButtonsAndLeadsToTheYardAfterTwoSecondsOnlyBeforeAnAdvert) {
  load("MainMenu");
  click("Canvas/Safe/Play");
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu") << "no advert to come";
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "OutDoorScene");

  ads = "demo";
  // The first half has already passed through the loading screen, so the second starts on a fresh
  // engine, which is also what makes the demo networks take effect.
  restart();
  load("MainMenu");
  seconds(1.5f);  // the demo adverts are in
  LoadingSceneTavrel::AdsCounter = 1;
  click("Canvas/Safe/Play");
  // Unlike the title's Play, this one locks its neighbour through the button's own interactable
  // flag.
  EXPECT_FALSE(bm::world().findPath("Canvas/Safe/GrownUps")->getComponent<bm::Button>()->interactable);
  // With the click's frame this makes 115 frames, just short of the 120 in two seconds; the next
  // wait allows 12 more, up to 127.
  seconds(1.9f);
  EXPECT_EQ(bm::scenes().activeSceneName(), "MainMenu");
  ASSERT_TRUE(until("LoadingMenu", 0.2f));
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "OutDoorScene");
}

// ---- the settings panel ----

TEST_F(FlowFixture, AFreshInstallationStoresEverySwitchOnAndPlaysAtFullVolume) {
  load("BedRoomScene");
  // A room is the first scene loaded here, so the defaults must be written by whichever scene
  // comes first and not depend on a visit to the menu.
  for (const char* k : {game::keys::IsFirstTime, game::keys::Music, game::keys::Volume, game::keys::Vibration})
    EXPECT_EQ(bm::settings().getInt(k), 1) << k;
  auto* s = game::SoundManager::instance.get();
  EXPECT_EQ(volumeOf(s->effectSource), 1);
  EXPECT_EQ(volumeOf(s->loopSource), 1);
  EXPECT_EQ(volumeOf(s->OtherloopSource), 1);
  EXPECT_EQ(musicVolume(), 1);
  EXPECT_FALSE(shown(kPanel));
}

TEST_F(FlowFixture, TheOpenPanelPausesTheGameAndTheSoundSwitchSparesTheLoopUntilItCloses) {
  load("BedRoomScene");
  auto* s = game::SoundManager::instance.get();
  // Stands in for any other pop-up by setting the shared lock by hand. The press still reaches the
  // open button, but it must neither show the panel nor stop the clock.
  GameManager::Instance().ForUI = true;  // another pop-up holds the input
  click(kOpen);
  EXPECT_FALSE(shown(kPanel));
  EXPECT_EQ(bm::gameTime().timeScale(), 1);
  GameManager::Instance().ForUI = false;

  click(kOpen);
  ASSERT_TRUE(shown(kPanel));
  EXPECT_EQ(bm::gameTime().timeScale(), 0);
  EXPECT_TRUE(GameManager::Instance().ForUI);
  // Opening the panel silences the loop with the sound switch still on, so this 0 comes from the
  // pause and not from the stored setting.
  EXPECT_EQ(volumeOf(s->loopSource), 0);
  bm::audio().clearPlayed();
  // The order inside the switch matters: the click must be started while the sound is still on,
  // and only then may the volumes drop to 0.
  click(kWindow + "Sound");
  EXPECT_EQ(played("button_click"), 1) << "the click sounds before the sound goes off";
  EXPECT_EQ(bm::settings().getInt(game::keys::Volume), 0);
  EXPECT_EQ(volumeOf(s->effectSource), 0);
  EXPECT_EQ(volumeOf(s->tvOtherloopSource), 0);
  click(kWindow + "Sound");
  EXPECT_EQ(volumeOf(s->effectSource), 1);
  EXPECT_EQ(volumeOf(s->loopSource), 0) << "the loop stays silent while the panel is open";
  click(kWindow + "Close");
  EXPECT_FALSE(shown(kPanel));
  // Closing gives the loop the volume of the switch, which is on again by now. The clock and the
  // input lock are released in the same press.
  EXPECT_EQ(volumeOf(s->loopSource), 1);
  EXPECT_EQ(bm::gameTime().timeScale(), 1);
  EXPECT_FALSE(GameManager::Instance().ForUI);
}

TEST_F(FlowFixture, EachSwitchMovesItsKnobAndPictureAndRailAndOnlyTurningVibrationOnBuzzes) {
  // One switch with its stored key, the knob's place in both states and the pictures for each. The
  // knob slides along x alone, from 125.7 (on) to 181 (off); y is the row's own and stays the
  // same.
  struct Row {
    const char* row;
    const char* key;
    bm::Vec2 on, off;
    const char* onSprite;
    const char* offSprite;
  };
  const Row rows[] = {{"Sound", game::keys::Volume, {125.7f, 142}, {181, 142}, "icon_sound_on", "icon_sound_off"},
                      {"Music", game::keys::Music, {125.7f, 132}, {181, 132}, "icon_music_on", "icon_music_off"},
                      {"Vibration", game::keys::Vibration, {125.7f, -235}, {181, -235}, "icon_vibe_on", "icon_vibe_off"}};
  load("BedRoomScene");
  click(kOpen);
  for (const Row& r : rows) {
    // Counted afresh for each row, so the checks below measure the change made by this row and not
    // the total of the run.
    const int buzzes = bm::device().vibrationCount();
    auto* picture = bm::world().findPath(kWindow + r.row + "/Picture")->getComponent<bm::Image>();
    auto* rail = bm::world().findPath(kWindow + r.row + "/Rail")->getComponent<bm::Image>();
    // Each row must start switched on, as a fresh installation leaves it; the two clicks below
    // then go off and back on, so no row alters the start of the next.
    EXPECT_EQ(rail->sprite->name, "switch_track_on") << r.row;
    click(kWindow + r.row);
    EXPECT_EQ(bm::settings().getInt(r.key), 0) << r.row;
    EXPECT_EQ(knob(r.row), r.off) << r.row;
    EXPECT_EQ(picture->sprite->name, r.offSprite);
    EXPECT_EQ(rail->sprite->name, "switch_track_off") << r.row << ": off reads grey, with a cross";
    EXPECT_EQ(bm::device().vibrationCount(), buzzes) << r.row << " off";
    click(kWindow + r.row);
    EXPECT_EQ(knob(r.row), r.on) << r.row;
    EXPECT_EQ(picture->sprite->name, r.onSprite);
    EXPECT_EQ(rail->sprite->name, "switch_track_on") << r.row;
    EXPECT_EQ(bm::device().vibrationCount(), buzzes + (std::string(r.row) == "Vibration" ? 1 : 0)) << r.row << " on";
  }
  // The loop ended with the music on, so this last press turns it off and shows that the switch
  // reaches the playing source at once, not just the store.
  click(kWindow + "Music");
  EXPECT_EQ(musicVolume(), 0);
}

TEST_F(FlowFixture, HomeLeadsToTheMenuAQuarterSecondLaterWithTheGameRunning) {
  load("BedRoomScene");
  click(kOpen);
  click(kWindow + "Home");
  // The clock must run again from the press on, before the scene has changed, and the input lock
  // must be free too.
  EXPECT_EQ(bm::gameTime().timeScale(), 1);
  EXPECT_FALSE(GameManager::Instance().ForUI);
  // With the click's frame this is 11 frames, below the 15 of a quarter second; the wait after it
  // reaches 23.
  step(10);
  EXPECT_EQ(bm::scenes().activeSceneName(), "BedRoomScene");
  ASSERT_TRUE(until("LoadingMenu", 0.2f));
  EXPECT_EQ(LoadingSceneTavrel::sceneName, "MainMenu");
}

TEST_F(FlowFixture, APanelThatGoesWhileOpenLeavesTheNextSceneRunning) {
  load("BedRoomScene");
  click(kOpen);
  ASSERT_EQ(bm::gameTime().timeScale(), 0);
  // The room is replaced without Close being pressed. If the pause or the lock outlived the panel,
  // the next scene would stand still with its input held and no panel there to release it.
  load("WashRoomScene");
  EXPECT_EQ(bm::gameTime().timeScale(), 1);
  EXPECT_FALSE(GameManager::Instance().ForUI);
}

TEST_F(FlowFixture, StoredValuesOutOfRangeReadAsTheNearestWithOneWarningAndAreMendedOnTheNextChange) {
  // Marks the store as already set up, so that the first load keeps the odd values below instead
  // of writing the defaults of a fresh installation over them.
  bm::settings().setInt(game::keys::IsFirstTime, 1);
  bm::settings().setInt(game::keys::Volume, 7);
  bm::settings().setInt(game::keys::Music, -3);
  load("BedRoomScene");
  auto* s = game::SoundManager::instance.get();
  EXPECT_EQ(volumeOf(s->effectSource), 1) << "7 reads as on";
  EXPECT_EQ(musicVolume(), 0) << "-3 reads as off";
  EXPECT_EQ(knob("Sound"), (bm::Vec2{125.7f, 142}));
  // A second room reads the same stored values again, which gives a repeated warning its chance to
  // appear.
  load("WashRoomScene");
  int volumeWarnings = 0;
  // The quotes are part of the search, so it counts messages that name this exact key and not
  // those that merely contain the word.
  for (auto& w : warnings) volumeWarnings += w.find("\"Volume\"") != std::string::npos;
  EXPECT_EQ(volumeWarnings, 1) << "one warning a run, however often it is read";
  click(kOpen);
  // 7 counts as on, so one press means off and stores a plain 0 in place of the bad value.
  click(kWindow + "Sound");
  EXPECT_EQ(bm::settings().getInt(game::keys::Volume), 0);
}

TEST_F(FlowFixture, TheSwitchesSurviveARestart) {
  load("MainMenu");
  click("Settings/Safe/OpenButton");
  click("Settings/Panel/Fit/Window/Music");
  click("Settings/Panel/Fit/Window/Vibration");
  // The panel is still open here: the changes must reach the store without Close. The data folder
  // stays the same over a restart, while the engine is built anew.
  restart();
  load("BedRoomScene");
  EXPECT_EQ(musicVolume(), 0);
  EXPECT_EQ(knob("Music"), (bm::Vec2{181, 132}));
  EXPECT_EQ(knob("Vibration"), (bm::Vec2{181, -235}));
  EXPECT_EQ(knob("Sound"), (bm::Vec2{125.7f, 142}));
}

// ---- the house's music ----

TEST_F(FlowFixture, TheOneMusicObjectTakesUpEachScenesTuneAndKeepsASharedOneGoing) {
  load("Title");
  load("MainMenu");
  auto* music = game::BgSoundController::Instance();
  ASSERT_NE(music, nullptr);
  // Kept across the next scene load on purpose: the music object outlives its scene, and the
  // checks below rely on this being the same source with a new clip.
  auto* source = music->getComponent<bm::AudioSource>();
  EXPECT_EQ(source->clip->name, "menu_theme");
  EXPECT_EQ(played("menu_theme"), 1) << "the same tune goes on, not again from the start";
  load("BedRoomScene");
  EXPECT_EQ(game::BgSoundController::Instance(), music);
  EXPECT_EQ(source->clip->name, "bedroom_theme");
  EXPECT_TRUE(source->isPlaying());
  int copies = 0;
  // Objects already on their way out are left out of the count, so a room's own copy that is being
  // removed does not count as a second one.
  for (auto& o : bm::world().objects()) copies += o->name() == "BgSound" && !o->isDestroying();
  EXPECT_EQ(copies, 1);
}

// ---- safe area ----

class SafeAreaTest : public FlowFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because start() copies the safe area into the engine's options
    // there, and does so only when the width is above 0.
    safeX = 32, safeY = 0, safeW = 736, safeH = 400;
    FlowFixture::SetUp();
  }
  static bm::RectTransform* rt(const std::string& path) {
    return bm::world().findPath(path)->getComponent<bm::RectTransform>();
  }
};

TEST_F(SafeAreaTest, PanelsCoverTheSafeAreaAndRefitWhenItMovesWhileActive) {
  // Fixes the size that the fractions are taken from: the left edge is 32 / 800 = 0.04 and the
  // right edge (32 + 736) / 800 = 0.96. The height is fully safe, hence 0 and 1.
  bm::screen().setSize(800, 400);
  load("Title");
  auto* safe = rt("Canvas/Safe");
  EXPECT_NEAR(safe->anchorMin.x, 0.04f, 1e-5f);
  EXPECT_NEAR(safe->anchorMin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(safe->anchorMax.x, 0.96f, 1e-5f);
  EXPECT_NEAR(safe->anchorMax.y, 1.0f, 1e-5f);
  // Turned round: the notch moves to the other side. The privacy pop-up's panel was fitted
  // when it first showed, then put away: it keeps its old fit.
  click("Canvas/Safe/Policy");
  click("Canvas/Privacy/Fit/Window/Ok");
  auto* hidden = rt("Canvas/Privacy/Fit");
  ASSERT_NEAR(hidden->anchorMin.x, 0.04f, 1e-5f);
  // The same width now starts at 0, so the right edge becomes 736 / 800 = 0.92. One frame is
  // enough for the visible panel to follow.
  bm::screen().setSafeArea({0, 0, 736, 400});
  step();
  EXPECT_NEAR(safe->anchorMin.x, 0.0f, 1e-5f);
  EXPECT_NEAR(safe->anchorMax.x, 0.92f, 1e-5f);
  EXPECT_NEAR(hidden->anchorMin.x, 0.04f, 1e-5f) << "an inactive panel keeps its old fit";
  click("Canvas/Safe/Policy");
  EXPECT_NEAR(hidden->anchorMin.x, 0.04f, 1e-5f) << "showing it again does not refit it by itself";
}

// Here safeW stays 0, so start() passes no safe area on and the anchors must be exactly the full 0
// to 1, with no rounding allowed for.
TEST_F(FlowFixture, WithoutANotchPanelsCoverTheWholeScreen) {
  load("Title");
  auto* safe = bm::world().findPath("Canvas/Safe")->getComponent<bm::RectTransform>();
  EXPECT_EQ(safe->anchorMin, (bm::Vec2{0, 0}));
  EXPECT_EQ(safe->anchorMax, (bm::Vec2{1, 1}));
}

}  // namespace

// ---- the rate prompt and the parental gate ----
namespace {

using game::ParentalGate;
using game::RatePrompt;

const std::string kRate = "RoomKit/RatePrompt/Panel";

// Enters rooms until the prompt shows (at most `rooms` entries); how many it took.
int roomsUntilPrompt(FlowFixture& f, int rooms) {
  // Rooms alternate, odd entries to the bedroom and even ones to the hall, so each entry within a
  // call is a real change of scene. The count starts at 1, and the result is the number of the
  // entry that brought the prompt, or -1.
  for (int i = 1; i <= rooms; ++i) {
    std::string err;
    // Loads and steps by hand because load() and step() are protected in the fixture and this is a
    // free function. EXPECT is used since ASSERT cannot return from a function with an int result.
    EXPECT_TRUE(bm::scenes().loadSceneNow(i % 2 ? "BedRoomScene" : "HallScene", err)) << err;
    for (int k = 0; k < 2; ++k) bm::Engine::get().frame(1.0f / 60.0f);
    if (RatePrompt::instance && RatePrompt::instance->isOpen()) return i;
  }
  return -1;
}

// Adds nothing to the fixture; it groups the tests below under a suite name of their own.
class RatePromptTest : public FlowFixture {};

TEST_F(RatePromptTest, ItShowsAfterAFewRoomsHoldsTheInputAndEachAnswerFreesIt) {
  struct Case {
    const char* answer;
    bool asksAgain;
  };
  const Case cases[] = {{"NotNow", true}, {"Never", false}, {"Rate", false}};
  for (const Case& c : cases) {
    restart();
    // A restart keeps the data folder, so the answer and counts of the previous case would carry
    // over unless they are deleted here.
    for (const char* k : {RatePrompt::kEventsKey, RatePrompt::kNextAtKey, RatePrompt::kDoneKey}) bm::settings().deleteKey(k);
    const int first = roomsUntilPrompt(*this, 10);
    ASSERT_EQ(first, 6) << "asked in the sixth room";
    EXPECT_TRUE(shown(kRate));
    // The prompt must take all three locks at once; anyLock() would be satisfied with a single
    // one, so they are checked together here and for release below.
    EXPECT_TRUE(GameManager::Instance().ForUI && game::ItemMover::stop && game::CameraController::stop);
    click(kRate + "/Fit/Window/" + c.answer);
    EXPECT_FALSE(shown(kRate)) << c.answer;
    if (std::string(c.answer) == "Rate") {
      ASSERT_TRUE(ParentalGate::instance->isOpen()) << "the store page waits behind the gate";
      // Rate closes the prompt but hands over to the gate, which has to be dismissed before the
      // locks can be free. Backing out there still counts as an answer: the prompt is not expected
      // again.
      ParentalGate::instance->Cancel();
    }
    EXPECT_FALSE(anyLock()) << c.answer;
    EXPECT_TRUE(bm::device().openedUrls().empty()) << c.answer;
    // 14 entries are two more than the 12 after which "not now" asks again, so -1 means that the
    // prompt stayed away past that point.
    const int again = roomsUntilPrompt(*this, 14);
    if (c.asksAgain) {
      EXPECT_EQ(again, 12) << "not now: twelve more rooms";
      RatePrompt::instance->NotNow();
    } else {
      EXPECT_EQ(again, -1) << c.answer << ": never again";
    }
    restart();
    EXPECT_EQ(roomsUntilPrompt(*this, 3) > 0, false) << c.answer << ": the counters are kept in the store";
  }
}

TEST_F(RatePromptTest, ItNeverShowsOverAnotherPopUp) {
  // With 100 events on the count the prompt is due in the very first room, which spares the test
  // from walking through six.
  bm::settings().setInt(RatePrompt::kEventsKey, 100);
  load("BedRoomScene");
  ASSERT_TRUE(RatePrompt::instance->isOpen());
  RatePrompt::instance->NotNow();
  // Makes the prompt due again at once after "not now", so that the open settings panel is what
  // holds it back in the check below.
  bm::settings().setInt(RatePrompt::kNextAtKey, 0);
  click(kOpen);
  EXPECT_FALSE(RatePrompt::ShowIfReady());
  EXPECT_FALSE(shown(kRate));
}

TEST_F(RatePromptTest, TheGateLetsAGrownUpThrough) {
  load("BedRoomScene");
  auto* gate = ParentalGate::instance.get();
  ASSERT_NE(gate, nullptr);
  // A grown-up reads the digits and taps them.
  ASSERT_TRUE(ParentalGate::OpenStorePage("org.boomanor.game"));
  ASSERT_TRUE(shown("RoomKit/ParentalGate/Panel"));
  // Walks a copy of the digits, so the list cannot change under the loop while the taps are being
  // handled. The digits are tapped in the order asked, each on the key named K plus the digit, and
  // the last one closes the gate.
  for (int d : std::vector<int>(gate->asked())) click("RoomKit/ParentalGate/Panel/Fit/Window/Keys/K" + std::to_string(d));
  EXPECT_FALSE(gate->isOpen());
  EXPECT_FALSE(anyLock());
  ASSERT_EQ(bm::device().openedUrls().size(), 1u);
  // On a desktop the store's address opens its web page.
  EXPECT_EQ(bm::device().openedUrls()[0], "https://play.google.com/store/apps/details?id=org.boomanor.game");
}

TEST_F(RatePromptTest, EveryLinkOutOfTheMenusStopsAtTheGate) {
  // Each link is a scene and the button in it that leads out; the privacy page's button sits
  // inside a pop-up, which is opened first.
  const std::pair<const char*, const char*> links[] = {
      {"Title", "Canvas/Safe/Rate"}, {"Title", "Canvas/Privacy/Fit/Window/Page"}, {"MainMenu", "Canvas/Safe/GrownUps"}};
  for (auto& [scene, button] : links) {
    load(scene);
    if (std::string(button).find("Privacy") != std::string::npos) click("Canvas/Safe/Policy");
    click(button);
    EXPECT_TRUE(ParentalGate::instance && ParentalGate::instance->isOpen()) << scene << " " << button;
    EXPECT_TRUE(bm::device().openedUrls().empty()) << scene << " " << button;
    // In these two scenes the gate hangs at the root, without the RoomKit that holds it in the
    // rooms. Cancel must close it, so that the next round starts with no gate open.
    click("ParentalGate/Panel/Fit/Window/Cancel");
    EXPECT_FALSE(ParentalGate::instance->isOpen());
  }
}

}  // namespace
