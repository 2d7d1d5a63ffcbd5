// The advertising manager and the consent panel against scripted networks: slots that load
// again after they close, the fall back to the secondary network, the rewarded callbacks,
// the banner kept hidden once the game hides it (and kept off the rooms), consent answered
// only past the parental gate, and every request made for a child.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UI.h"
#include "game/ads/AdNetworks.h"
#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/ads/ScriptedAdNetwork.h"
#include "game/flow/ParentalGate.h"

using game::AdFormat;
using game::AdOutcome;
using game::BannerStatus;
using game::ConcentAndPolicy;
using game::MobAdsNetwork;
using game::ScriptedAdNetwork;

namespace {

namespace fs = std::filesystem;

const AdOutcome kFill{};
const AdOutcome kFail{false, "no fill"};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bm::Engine::reset();
    bm::Log::setLevel(bm::LogLevel::Off);
    dir_ = fs::temp_directory_path() / ("bm_ads_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    write("content/scenes/catalogue.json",
          R"({"scenes": ["Title", "MainMenu", "LoadingMenu", "BedRoomScene", "AdsHome"]})");
    for (const char* s : {"Title", "MainMenu", "LoadingMenu", "BedRoomScene"})
      write(std::string("content/scenes/") + s + ".json", R"({"objects": []})");
    // A scene that holds the manager itself, to load twice.
    write("content/scenes/AdsHome.json", R"({"objects": [{"name": "Ads", "components": [{"type": "MobAdsNetwork"}]}]})");
    start();
  }
  void TearDown() override {
    bm::Engine::reset();
    bm::Log::setLevel(bm::LogLevel::Info);
    fs::remove_all(dir_);
  }

  // A fresh program over the same settings folder (a restart of the same installation).
  void start() {
    bm::SetupOptions s;
    s.contentDir = (dir_ / "content").string();
    s.generatedDir = (dir_ / "generated").string();
    s.dataDir = (dir_ / "data").string();
    bm::setupEngine(s);
    auto p = std::make_unique<ScriptedAdNetwork>("primary");
    auto q = std::make_unique<ScriptedAdNetwork>("secondary");
    primary = p.get();
    secondary = q.get();
    game::AdNetworks::install(std::move(p), std::move(q));
    go("Title");
  }
  void restart() {
    bm::Engine::reset();
    start();
  }

  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir_ / rel).parent_path());
    std::FILE* f = std::fopen((dir_ / rel).c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  void go(const std::string& scene) {
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(scene, errors)) << errors;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f) + 1); }

  // The manager with units of its own per slot, started and with its first loads answered.
  MobAdsNetwork* makeManager(bool startNow = true) {
    auto* o = bm::world().createObject("Ads");
    ads = o->addComponent<MobAdsNetwork>();
    ads->BannerUnitId = "banner";
    ads->CustomBannerUnitId = "box";
    ads->statusOfCustomBanner = BannerStatus::Hide;
    ads->InterstitialUnitId1 = "i1";
    ads->InterstitialUnitId2 = "i2";
    ads->InterstitialUnitId3 = "i3";
    ads->RewardedUnitId = "rewarded";
    if (startNow) step(3);  // scene start, the network starts, the loads answer
    return ads;
  }

  fs::path dir_;
  ScriptedAdNetwork* primary = nullptr;
  ScriptedAdNetwork* secondary = nullptr;
  MobAdsNetwork* ads = nullptr;
};

TEST_F(AdsTest, StartUpLoadsEverySlotOnceAndKeepsOneManager) {
  makeManager();
  EXPECT_TRUE(ads->initialized);
  EXPECT_EQ(MobAdsNetwork::Instance(), ads);
  for (const char* unit : {"banner", "box", "i1", "i2", "i3", "rewarded"}) EXPECT_EQ(primary->requestCount(unit), 1) << unit;
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(primary->canShow(ads->interstitialSlot(k))) << k;
  EXPECT_TRUE(ads->rewardedLoaded());
  // The secondary network started with the game's identifier and loaded both placements.
  EXPECT_TRUE(secondary->isInitialised());
  EXPECT_EQ(secondary->requestCount("Interstitial_Android"), 1);
  EXPECT_EQ(secondary->requestCount("Rewarded_Android"), 1);
  // Starting again changes nothing.
  ads->InitializeAds();
  step(2);
  EXPECT_EQ(primary->initialiseCount(), 1);
  EXPECT_EQ(primary->requestCount("i1"), 1);
}

TEST_F(AdsTest, LoadingTheManagersSceneAgainLeavesOneManager) {
  go("AdsHome");
  step(2);
  auto* first = MobAdsNetwork::Instance();
  ASSERT_TRUE(first);
  go("MainMenu");
  go("AdsHome");
  step(2);
  EXPECT_EQ(MobAdsNetwork::Instance(), first);
  EXPECT_EQ(bm::world().findObjectsOfType<MobAdsNetwork>().size(), 1u);
  EXPECT_EQ(primary->initialiseCount(), 1);
}

// The networks outlive a manager: one made after the first is gone (even mid start-up) starts.
TEST_F(AdsTest, AManagerMadeAfterTheFirstIsGoneStillStarts) {
  primary->initialiseAfter = 1;
  makeManager(false);
  step();
  bm::world().destroy(ads->object());
  step();
  EXPECT_FALSE(MobAdsNetwork::Instance());
  makeManager(false);
  seconds(1.2f);
  EXPECT_TRUE(ads->initialized);
  EXPECT_EQ(primary->initialiseCount(), 1);
}

// The first slot that can be shown is shown; when it closes that slot, and only that one, is
// asked for again and holds a fresh advert once it loads.
TEST_F(AdsTest, AClosedInterstitialIsLoadedAgain) {
  struct Case {
    std::vector<AdOutcome> slots;  // first answers of i1, i2, i3
    std::string shown;
  };
  const std::vector<Case> cases = {
      {{kFill, kFill, kFill}, "i1"},
      {{kFail, kFill, kFill}, "i2"},
      {{kFail, kFail, kFill}, "i3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    restart();
    for (int k = 0; k < 3; ++k) {
      AdOutcome o = c.slots[k];
      o.closeAfter = 1;
      primary->script(std::string("i") + std::to_string(k + 1), {o});
    }
    makeManager();
    go("LoadingMenu");
    const int k = c.shown[1] - '0';
    const auto before = ads->interstitialSlot(k);
    ads->ShowInterstitial();
    step();
    ASSERT_EQ(primary->shown(), std::vector<std::string>{c.shown});
    EXPECT_TRUE(primary->isVisible(before));
    ads->ShowInterstitial();  // one full-screen advert at a time
    step();
    EXPECT_EQ(primary->shown().size(), 1u);
    for (const char* unit : {"i1", "i2", "i3"}) EXPECT_EQ(primary->requestCount(unit), 1) << "nothing reloaded while open";
    seconds(1);
    EXPECT_FALSE(primary->exists(before));
    EXPECT_EQ(primary->requestCount(c.shown), 2);
    step();
    EXPECT_TRUE(primary->canShow(ads->interstitialSlot(k)));
    EXPECT_NE(ads->interstitialSlot(k), before);
    for (const char* unit : {"i1", "i2", "i3"})
      if (unit != c.shown) {
        EXPECT_EQ(primary->requestCount(unit), 1) << unit;
      }
  }
}

// Nothing ready at the primary: the secondary's interstitial is shown if that network is up,
// otherwise it is only asked to load; either way the three slots are asked for again.
TEST_F(AdsTest, AnEmptyPrimaryFallsBackToTheSecondary) {
  struct Case {
    bool secondaryStarts;
    bool secondaryShows;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.secondaryStarts);
    restart();
    primary->defaultOutcome = kFail;
    secondary->initialiseOk = c.secondaryStarts;
    makeManager();
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(ads->interstitialSlot(k), 0);
    const int secondaryLoads = secondary->requestCount("Interstitial_Android");
    go("LoadingMenu");
    ads->ShowInterstitial();
    step();
    EXPECT_TRUE(primary->shown().empty());
    EXPECT_EQ(secondary->shown().size(), c.secondaryShows ? 1u : 0u);
    if (!c.secondaryShows) {
      EXPECT_EQ(secondary->requestCount("Interstitial_Android"), secondaryLoads + 1);
    }
    for (const char* unit : {"i1", "i2", "i3"}) EXPECT_EQ(primary->requestCount(unit), 2) << unit;
    if (c.secondaryShows) {
      // When its show completes the secondary loads its placement again.
      step(2);
      EXPECT_EQ(secondary->requestCount("Interstitial_Android"), secondaryLoads + 1);
    }
  }
}

TEST_F(AdsTest, RewardedAdvertCallsSuccessOrFail) {
  struct Case {
    const char* name;
    AdOutcome primaryRewarded;
    bool secondaryStarts;
    int success, fail;
    int rewardedRequests;  // at the primary, at the end
  };
  AdOutcome watched = kFill, skipped = kFill;
  skipped.rewards = false;
  const std::vector<Case> cases = {
      {"watched", watched, true, 1, 0, 2},         // reloaded after it closed
      {"closed early", skipped, true, 0, 0, 2},
      {"nothing anywhere", kFail, false, 0, 1, 2},  // fail at once, asked for again
      {"secondary", kFail, true, 1, 0, 1},         // the secondary's placement pays on completion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    primary->script("rewarded", {c.primaryRewarded});
    secondary->initialiseOk = c.secondaryStarts;
    makeManager();
    int success = 0, fail = 0;
    ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    step(3);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
    EXPECT_EQ(primary->requestCount("rewarded"), c.rewardedRequests);
  }
}

TEST_F(AdsTest, ARewardedAdvertBeingReloadedFallsThroughInsteadOfWaiting) {
  primary->script("rewarded", {kFill, AdOutcome{true, "", 5}});  // the reload takes 5 s
  secondary->initialiseOk = false;
  makeManager();
  int success = 0, fail = 0;
  ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
  step(2);
  ASSERT_EQ(success, 1);
  ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
  EXPECT_EQ(fail, 1);
}

TEST_F(AdsTest, HiddenBannerStaysHidden) {
  struct Case {
    const char* name;
    int hideAfterFrames;  // 0: before the banner has loaded
  };
  for (const Case c : {Case{"before it loads", 0}, Case{"once shown", 20}}) {
    SCOPED_TRACE(c.name);
    restart();
    primary->script("banner", {AdOutcome{true, "", 0.1f}});
    go("MainMenu");
    makeManager(false);
    step(c.hideAfterFrames);
    if (c.hideAfterFrames > 0) {
      EXPECT_TRUE(primary->isVisible(ads->bannerHandle()));
    }
    ads->HideBanner();
    seconds(0.5f);
    EXPECT_EQ(ads->statusOfBanner, BannerStatus::Hide);
    ASSERT_TRUE(primary->canShow(ads->bannerHandle()));  // loaded
    EXPECT_FALSE(primary->isVisible(ads->bannerHandle()));
    ads->ShowBanner();
    EXPECT_TRUE(primary->isVisible(ads->bannerHandle()));
  }
}

// A banner stands in the menus and loading screens only; the game's wish is kept and met
// again when it is back in one.
TEST_F(AdsTest, NoBannerAndNoInterstitialInARoom) {
  go("MainMenu");
  makeManager();
  ASSERT_TRUE(primary->isVisible(ads->bannerHandle()));
  go("BedRoomScene");
  step();
  EXPECT_FALSE(primary->isVisible(ads->bannerHandle()));
  ads->ShowBanner();
  EXPECT_EQ(ads->statusOfBanner, BannerStatus::Show);
  EXPECT_FALSE(primary->isVisible(ads->bannerHandle()));
  ads->ShowInterstitial();
  step(2);
  EXPECT_TRUE(primary->shown().empty());
  EXPECT_TRUE(secondary->shown().empty());
  go("MainMenu");
  step();
  EXPECT_TRUE(primary->isVisible(ads->bannerHandle()));
  // The big second banner stands only where a scene is listed for it.
  ads->ShowCustomBanner();
  ASSERT_TRUE(primary->canShow(ads->customBannerHandle()));
  EXPECT_FALSE(primary->isVisible(ads->customBannerHandle()));
  ads->customBannerScenes = {"MainMenu"};
  ads->ShowCustomBanner();
  EXPECT_TRUE(primary->isVisible(ads->customBannerHandle()));
  go("LoadingMenu");
  step();
  EXPECT_FALSE(primary->isVisible(ads->customBannerHandle()));
  // The title screen, before anyone asked: only loads, never a full-screen advert.
  EXPECT_TRUE(primary->shown().empty());
}

struct ConsentPanel {
  ConcentAndPolicy* panel;
  bm::SceneObject* consent;
  bm::SceneObject* privacy;
};

ConsentPanel makeConsentPanel() {
  auto* o = bm::world().createObject("Consent");
  auto* c = bm::world().createObject("ConsentPanel", o);
  auto* p = bm::world().createObject("PrivacyPanel", o);
  p->setActive(false);
  auto* panel = o->addComponent<ConcentAndPolicy>();
  panel->consentPanel = c;
  panel->privacyPanel = p;
  return {panel, c, p};
}

// The answer is a grown-up's: given on the panel it goes through the parental gate, and only
// an answer that passed the gate is stored. It never shows itself in front of the child.
TEST_F(AdsTest, ConsentIsAnsweredOnlyPastTheGateAndHoldsAfterARestart) {
  enum class Gate { None, Passed, Cancelled };
  struct Case {
    const char* what;
    Gate gate;
    bool accept;
    int stored;  // -1: nothing stored
    bool nonPersonalised;
  };
  const Case cases[] = {
      {"a yes without any gate", Gate::None, true, -1, true},
      {"a yes with the gate cancelled", Gate::Cancelled, true, -1, true},
      {"a yes past the gate", Gate::Passed, true, 1, false},
      {"a no past the gate", Gate::Passed, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "data");
    restart();
    makeManager(false);
    game::ParentalGate* gate = nullptr;
    if (c.gate != Gate::None) gate = bm::world().createObject("Gate")->addComponent<game::ParentalGate>();
    auto panel = makeConsentPanel();
    step(3);
    EXPECT_TRUE(panel.consent->activeSelf()) << "left where it stands";
    EXPECT_FALSE(bm::settings().hasKey("ConsentSet"));
    ASSERT_FALSE(primary->requests().empty());
    EXPECT_TRUE(primary->requests().back().request.nonPersonalised);
    c.accept ? panel.panel->Accept() : panel.panel->Decline();
    if (gate) {
      ASSERT_TRUE(gate->isOpen()) << "the answer waits for a grown-up";
      EXPECT_FALSE(bm::settings().hasKey("AdsPersonalised"));
      if (c.gate == Gate::Passed)
        for (int d : std::vector<int>(gate->asked())) gate->KeyPressed(d);
      else
        gate->Cancel();
      EXPECT_FALSE(gate->isOpen());
    }
    EXPECT_EQ(bm::settings().getInt("ConsentSet", -1), c.stored);
    EXPECT_EQ(bm::settings().getInt("AdsPersonalised", -1), c.stored);
    step(3);
    // The next request follows the answer.
    ads->RemoveBanner();
    ads->ShowBanner();
    EXPECT_EQ(primary->requests().back().request.unitId, "banner");
    EXPECT_EQ(primary->requests().back().request.nonPersonalised, c.nonPersonalised);

    // The menu writes 1 at every visit; a parent's no still holds after a restart, and the
    // stored answer starts the networks at once.
    bm::settings().setInt("ConsentSet", 1);
    restart();
    makeManager(false);
    panel = makeConsentPanel();
    step(3);
    EXPECT_TRUE(ads->initialized) << "the networks start at once";
    EXPECT_EQ(primary->requests().back().request.nonPersonalised, c.nonPersonalised);
  }
}

TEST_F(AdsTest, PrivacyPanelOpensAndCloses) {
  auto panel = makeConsentPanel();
  step();
  panel.panel->ShowPrivacy();
  EXPECT_TRUE(panel.privacy->activeSelf());
  panel.panel->PrivacyOkay();
  EXPECT_FALSE(panel.privacy->activeSelf());
}

// Start-up, a fallback, a rewarded advert and reloads: each request of both networks is made
// for a child, whatever path made it.
TEST_F(AdsTest, EveryRequestIsChildDirected) {
  primary->script("i1", {kFail});
  primary->script("i2", {kFail});
  primary->script("i3", {kFail});
  makeManager();
  go("LoadingMenu");
  ads->ShowInterstitial();
  ads->ShowRewardedAd([] {}, [] {});
  ads->ShowCustomBanner();
  ads->LoadSecondaryRewarded();
  step(4);
  std::vector<ScriptedAdNetwork::Logged> all = primary->requests();
  all.insert(all.end(), secondary->requests().begin(), secondary->requests().end());
  ASSERT_GE(all.size(), 12u);
  for (const auto& r : all) {
    SCOPED_TRACE(r.request.unitId);
    EXPECT_TRUE(r.request.childDirected);
    EXPECT_TRUE(r.request.underAgeOfConsent);
    EXPECT_EQ(r.request.maxContentRating, game::AdContentRating::General);
    EXPECT_TRUE(r.request.nonPersonalised) << "no parent said yes";
  }
  // A request built by hand without the flags gets them all the same.
  game::AdRequest bare;
  bare.childDirected = bare.underAgeOfConsent = false;
  bare.maxContentRating = game::AdContentRating::Mature;
  const auto h = primary->load(bare, {});
  EXPECT_TRUE(primary->requestOf(h)->childDirected);
  EXPECT_TRUE(primary->requestOf(h)->underAgeOfConsent);
  EXPECT_EQ(primary->requestOf(h)->maxContentRating, game::AdContentRating::General);
}

// What a loading screen asks before it waits for an advert: one can be shown now (a filled
// primary slot, else the secondary's loaded placement), and none is open already.
TEST_F(AdsTest, AnAdvertIsReadyOnlyWhenOneCanBeShownNow) {
  struct Case {
    bool primaryFills;
    bool secondaryStarts;
    bool ready;
    const char* what;
  };
  const Case cases[] = {{true, false, true, "a primary slot is filled"},
                        {false, true, true, "the secondary's placement is loaded"},
                        {false, false, false, "nothing filled anywhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    AdOutcome fill = kFill;
    fill.closeAfter = 1;
    primary->defaultOutcome = c.primaryFills ? fill : kFail;
    secondary->defaultOutcome = fill;
    secondary->initialiseOk = c.secondaryStarts;
    makeManager();
    step(3);  // the secondary, when it starts, loads its placements
    EXPECT_EQ(ads->InterstitialReady(), c.ready);
    go("LoadingMenu");
    ads->ShowInterstitial();
    step();
    EXPECT_EQ(primary->shown().size() + secondary->shown().size(), c.ready ? 1u : 0u) << "what was ready is what shows";
    EXPECT_FALSE(ads->InterstitialReady()) << "one open already, or none to open";
  }
}

TEST_F(AdsTest, WithoutANetworkEveryRequestFailsAndNothingShows) {
  game::AdNetworks::use(game::AdNetworkKind::None);
  makeManager();
  go("LoadingMenu");
  int fail = 0;
  ads->ShowInterstitial();
  ads->ShowRewardedAd([] {}, [&] { ++fail; });
  step(3);
  EXPECT_TRUE(ads->initialized);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ads->interstitialSlot(k), 0);
  EXPECT_FALSE(game::AdNetworks::primary().isVisible(ads->bannerHandle()));
  EXPECT_EQ(fail, 1);
}

TEST_F(AdsTest, RateUsGoesThroughTheParentalGate) {
  makeManager();
  ads->PackageName = "com.example.boomanor";
  ads->RateUs();  // no gate: nothing opens
  EXPECT_TRUE(bm::device().openedUrls().empty());
  std::string asked;
  MobAdsNetwork::askParentToOpen = [&](const std::string& a) { asked = a; };
  ads->RateUs();
  EXPECT_EQ(asked, "market://details?id=com.example.boomanor");
}

}  // namespace

// The demonstration network over the game's own templates and art.
class DemoAdsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    fs::create_directory_symlink(fs::path(bm::defaultContentDir()) / "templates", dir_ / "content" / "templates");
    bm::Engine::reset();
    bm::SetupOptions s;
    s.contentDir = (dir_ / "content").string();
    s.dataDir = (dir_ / "data").string();
    s.ads = "demo";
    bm::setupEngine(s);
    go("MainMenu");
    makeManager(false);
    seconds(1.5f);  // the demo network starts and fills in half a second each
  }
  bm::SceneObject* card() { return bm::world().findPath("AdCard"); }
};

TEST_F(DemoAdsTest, ACardClosesOnlyAfterItsWaitAndGivesTheTimeBack) {
  ASSERT_TRUE(ads->initialized);
  EXPECT_TRUE(bm::world().findPath("AdBanner")) << "the menu's banner";
  go("LoadingMenu");
  ads->HideBanner();
  step();
  EXPECT_FALSE(bm::world().findPath("AdBanner"));
  ads->ShowInterstitial();
  step();
  ASSERT_TRUE(card());
  EXPECT_EQ(bm::gameTime().timeScale(), 0.0f) << "the game waits under the card";
  EXPECT_FALSE(bm::ui().clickButton("AdCard/Card/Close"));
  seconds(4.5f);
  EXPECT_FALSE(bm::ui().clickButton("AdCard/Card/Close")) << "no close button before five seconds";
  go("BedRoomScene");  // the card stays over a scene change, as a phone's advert does
  seconds(0.6f);
  ASSERT_TRUE(card());
  EXPECT_TRUE(bm::ui().clickButton("AdCard/Card/Close"));
  step(2);
  EXPECT_FALSE(card());
  EXPECT_EQ(bm::gameTime().timeScale(), 1.0f);
  EXPECT_FALSE(bm::world().findPath("AdBanner")) << "never a banner in a room";
  seconds(1);
  EXPECT_TRUE(bm::scenes().activeSceneName() == "BedRoomScene");
  EXPECT_TRUE(game::AdNetworks::primary().canShow(ads->interstitialSlot(1))) << "loaded again after closing";
  EXPECT_TRUE(bm::device().openedUrls().empty());
}

TEST_F(DemoAdsTest, TheBackKeyClosesACardOnlyOnceItMayBeClosed) {
  go("LoadingMenu");
  ads->ShowInterstitial();
  step();
  ASSERT_TRUE(card());
  bm::input().pressBack();
  step(2);
  EXPECT_TRUE(card()) << "not before its close button";
  seconds(5);
  bm::input().pressBack();
  step(2);
  EXPECT_FALSE(card());
  EXPECT_EQ(bm::gameTime().timeScale(), 1.0f);
}
