// Grown-ups' questions go to grown-ups: a first run reaches Play with nothing asked, a child's
// taps on the first screens never answer the advert consent, a grown-up answers it past the
// parental gate in the menu's corner (and changes it later), the gate answers every digit and
// waits after repeated failures, random mashing opens nothing, the grown-ups' texts agree and
// name only buttons that are there, and the back key under a grown-ups' pop-up goes no further.
#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <set>

#include "FlowFixture.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetworks.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/ads/ScriptedAdNetwork.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/PopUps.h"
#include "game/flow/StoredSettings.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/scene/RoomMemory.h"

using namespace flowtest;
using game::GameManager;
using game::GrownUpsCorner;
using game::ParentalGate;

namespace {

const char* const kPersonalised = "AdsPersonalised";
const std::string kLock = "Canvas/Safe/GrownUps";
const std::string kCorner = "GrownUps/Panel/Fit/Window/";

class GrownUps : public FlowFixture {
 protected:
  // A new installation: an empty data folder, the program started on it.
  void freshInstall() {
    stop();
    fs::remove_all(dir);
    fs::create_directories(dir);
    start();
  }
  // Steps `s` seconds in frames of a tenth of a second (the engine's longest frame).
  void realSeconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) bm::Engine::get().frame(0.1f);
  }
  static ParentalGate* gate() { return ParentalGate::instance.get(); }
  // The scene's gate prefix ("ParentalGate/..." in the menus, "RoomKit/ParentalGate/..." in rooms).
  static std::string gateWindow() {
    return bm::world().findPath("ParentalGate") ? "ParentalGate/Panel/Fit/Window/" : "RoomKit/ParentalGate/Panel/Fit/Window/";
  }
  // A grown-up reads the words and taps the digits on the keypad.
  void passGateByFinger() {
    ASSERT_TRUE(gate() && gate()->isOpen());
    for (int d : std::vector<int>(gate()->asked())) tap(gateWindow() + "Keys/K" + std::to_string(d));
    EXPECT_FALSE(gate()->isOpen());
  }
  void openCornerByFinger() {
    tap(kLock);
    passGateByFinger();
    ASSERT_TRUE(shown("GrownUps/Panel"));
  }
  // Buttons a finger can reach now: shown, interactable, and the one a tap on their middle finds.
  static std::vector<std::string> reachableButtons() {
    std::vector<std::string> out;
    bm::ui().layout();
    for (auto* b : bm::world().findObjectsOfType<bm::Button>()) {
      if (!b->interactable) continue;
      const std::string path = b->object()->path();
      if (bm::ui().buttonAt(middleOf(path)) == b) out.push_back(path);
    }
    return out;
  }
  game::ScriptedAdNetwork* scriptedAds() {
    auto p = std::make_unique<game::ScriptedAdNetwork>("primary");
    auto* raw = p.get();
    game::AdNetworks::install(std::move(p), std::make_unique<game::ScriptedAdNetwork>("secondary"));
    return raw;
  }
  static game::MobAdsNetwork* ads() { return game::MobAdsNetwork::Instance(); }
  // A new banner request, to see what the next request carries.
  static void requestAgain() {
    ads()->RemoveBanner();
    ads()->ShowBanner();
  }
};

// ---- the first screens ----

TEST_F(GrownUps, AFirstRunReachesPlayWithNothingAskedInTheWay) {
  struct Screen {
    const char* scene;
    const char* next;  // where its Play leads
  };
  for (const Screen s : {Screen{"Title", "Loading"}, Screen{"MainMenu", "LoadingMenu"}}) {
    SCOPED_TRACE(s.scene);
    freshInstall();
    load(s.scene);
    seconds(1.2f);  // the title's Play has slid in
    EXPECT_FALSE(game::AnyPopUpOpen()) << "nothing stands before Play";
    EXPECT_FALSE(anyLock());
    tap("Canvas/Safe/Play");
    EXPECT_TRUE(until(s.next, 2.5f));
    EXPECT_FALSE(bm::settings().hasKey(kPersonalised));
  }
}

TEST_F(GrownUps, AChildsTapsOnTheFirstScreensNeverAnswerTheConsentNorOpenALink) {
  // Twenty taps anywhere on a first-run title, ten times over (these once said yes half the time).
  for (unsigned seed = 1; seed <= 10; ++seed) {
    freshInstall();
    load("Title");
    std::mt19937 rng(seed);
    for (int i = 0; i < 20; ++i) {
      tapAt({static_cast<float>(rng() % bm::screen().width()), static_cast<float>(rng() % bm::screen().height())});
      step(static_cast<int>(rng() % 20));
    }
    EXPECT_FALSE(bm::settings().hasKey(kPersonalised)) << "seed " << seed;
  }
  // Every button a finger finds on the title, the loading screen and the menu, and whatever
  // they open (the privacy note, the exit question, the gate and its keys), pressed at random.
  for (unsigned seed = 1; seed <= 5; ++seed) {
    freshInstall();
    load("Title");
    std::mt19937 rng(seed);
    std::set<std::string> pressed;
    for (int i = 0; i < 150; ++i) {
      const std::string scene = bm::scenes().activeSceneName();
      if (scene != "Title" && scene != "Loading" && scene != "MainMenu") load(i % 2 ? "MainMenu" : "Title");
      const auto buttons = reachableButtons();
      if (!buttons.empty() && rng() % 3) {
        const std::string& b = buttons[rng() % buttons.size()];
        pressed.insert(bm::scenes().activeSceneName() + ":" + b);
        tap(b);
      } else {
        tapAt({static_cast<float>(rng() % bm::screen().width()), static_cast<float>(rng() % bm::screen().height())});
      }
      step(static_cast<int>(rng() % 30));
    }
    EXPECT_FALSE(bm::settings().hasKey(kPersonalised)) << "seed " << seed;
    EXPECT_TRUE(bm::device().openedUrls().empty()) << "seed " << seed << ": " << bm::device().openedUrls().front();
    EXPECT_GE(pressed.size(), 10u) << "the walk reached the screens' buttons";
  }
}

// ---- the grown-ups' corner ----

TEST_F(GrownUps, AGrownUpSaysYesThenLaterNoPastTheGateAndTheNextRequestCarriesIt) {
  struct Answer {
    const char* button;
    int stored;
    bool nonPersonalised;
  };
  auto* primary = scriptedAds();
  load("MainMenu");
  step(3);
  ASSERT_TRUE(ads() && ads()->initialized);
  EXPECT_TRUE(primary->requests().back().request.nonPersonalised) << "until a grown-up answers";
  for (const Answer a : {Answer{"Yes", 1, false}, Answer{"No", 0, true}}) {
    SCOPED_TRACE(a.button);
    // A tap on the corner's answer without the gate does nothing: the corner is not shown.
    EXPECT_FALSE(shown(kCorner + "Adverts/" + a.button));
    openCornerByFinger();
    EXPECT_EQ(bm::settings().getInt(game::keys::Privacy), 1) << "the notice is in front of the grown-up";
    tap(kCorner + "Adverts/" + a.button);
    EXPECT_EQ(bm::settings().getInt(kPersonalised, -1), a.stored);
    EXPECT_EQ(shown(kCorner + "Adverts/YesChosen"), a.stored == 1) << "the answer that stands is marked";
    EXPECT_EQ(shown(kCorner + "Adverts/NoChosen"), a.stored == 0);
    requestAgain();
    EXPECT_EQ(primary->requests().back().request.nonPersonalised, a.nonPersonalised);
    tap(kCorner + "Close");
    EXPECT_FALSE(shown("GrownUps/Panel"));
    EXPECT_FALSE(anyLock());

    // It survives a restart: the first requests of the next run carry it.
    restart();
    primary = scriptedAds();
    load("MainMenu");
    step(3);
    EXPECT_EQ(primary->requests().back().request.nonPersonalised, a.nonPersonalised);
  }
}

// ---- tidying up the house ----

// The broom in the corner puts every room back as it was laid out: what the child arranged is
// forgotten, in the next run too. Without the gate it is not there to tap.
TEST_F(GrownUps, TheBroomPastTheGateTidiesUpTheHouse) {
  load("BedRoomScene");
  auto* ball = bm::world().findPath("Floor/Ball");
  ASSERT_NE(ball, nullptr);
  const bm::Vec3 laidOut = ball->localPosition();
  ball->setLocalPosition(laidOut + bm::Vec3{2, 0, 0});
  step();
  load("MainMenu");  // leaving writes the bedroom's record
  const fs::path record = bm::roomMemory().filePath("BedRoomScene");
  ASSERT_TRUE(fs::exists(record));
  EXPECT_FALSE(shown(kCorner + "HouseSlot/Tidy"));
  openCornerByFinger();
  tap(kCorner + "HouseSlot/Tidy");
  EXPECT_FALSE(fs::exists(record));
  tap(kCorner + "Close");
  EXPECT_FALSE(anyLock());
  restart();
  load("BedRoomScene");
  ball = bm::world().findPath("Floor/Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_LT(bm::Vec3::distance(ball->localPosition(), laidOut), 1e-3f) << "the ball is not where the room laid it out";
}

// ---- the gate answers ----

TEST_F(GrownUps, TheGateMarksEachDigitAndAWrongOneShakesAndSoundsBeforeNewDigits) {
  load("MainMenu");
  tap(kLock);
  auto* g = gate();
  ASSERT_TRUE(g && g->isOpen());
  const std::string w = gateWindow();
  auto* window = bm::world().findPath(w.substr(0, w.size() - 1))->getComponent<bm::RectTransform>();
  const bm::Vec2 home = window->anchoredPosition;
  auto markColour = [&](int i) { return bm::world().findPath(w + "Marks/M" + std::to_string(i))->getComponent<bm::Image>()->color; };
  auto key = [&](int d) { return w + "Keys/K" + std::to_string(d); };
  const std::string words = bm::world().findPath(w + "Question")->getComponent<bm::Text>()->text;
  EXPECT_NE(words.find(','), std::string::npos) << "the four digits in words: " << words;

  struct Press {
    const char* what;
    bool right;
    int given;      // marks filled after it
    int wrongMark;  // the mark shown red (-1 none)
    bool open;      // the gate after the shake
  };
  const Press presses[] = {
      {"the first digit right", true, 1, -1, true},
      {"the second right", true, 2, -1, true},
      {"the third wrong", false, 2, 2, true},
      {"a wrong first digit", false, 0, 0, true},
      {"a third wrong digit closes it", false, 0, 0, false},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    bm::audio().clearPlayed();
    const std::vector<int> asked = g->asked();
    const int next = [&] {
      int n = 0;
      while (n < 4 && markColour(n) == g->markGiven) ++n;
      return n;
    }();
    const int digit = p.right ? asked[next] : (asked[next] + 1) % 10;
    tap(key(digit));
    for (int i = 0; i < 4; ++i) {
      const bm::Color want = i == p.wrongMark ? g->markWrong : i < p.given ? g->markGiven : g->markEmpty;
      EXPECT_EQ(markColour(i), want) << "mark " << i;
    }
    if (p.right) {
      EXPECT_FALSE(g->showingWrong());
      EXPECT_EQ(window->anchoredPosition, home);
      continue;
    }
    EXPECT_EQ(played("soft_aww"), 1) << "a wrong digit is heard";
    EXPECT_TRUE(g->showingWrong());
    step(4);
    EXPECT_NE(window->anchoredPosition.x, home.x) << "and seen: the window shakes";
    EXPECT_EQ(g->asked(), asked) << "the question stays while it says no";
    tap(key(asked[0]));  // mashing through the shake counts for nothing
    EXPECT_EQ(markColour(0), p.wrongMark == 0 ? g->markWrong : g->markGiven);
    seconds(ParentalGate::kWrongFeedback);
    EXPECT_FALSE(g->showingWrong());
    EXPECT_EQ(window->anchoredPosition, home);
    EXPECT_EQ(g->isOpen(), p.open);
    if (p.open) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(markColour(i), g->markEmpty) << "new digits, empty marks";
    }
  }
  EXPECT_FALSE(anyLock());
  EXPECT_TRUE(bm::device().openedUrls().empty());
}

TEST_F(GrownUps, AfterThreeFailedOpeningsTheGateWaitsLongerEachTimeUpToFiveMinutes) {
  load("MainMenu");
  auto* g = gate();
  ASSERT_NE(g, nullptr);
  const std::string w = gateWindow();
  auto fail = [&] {
    ASSERT_TRUE(g->Ask({}));
    ASSERT_FALSE(g->isWaiting());
    g->KeyPressed((g->asked()[0] + 1) % 10);
    realSeconds(1);
    g->Cancel();
  };
  // Openings closed before any key are a grown-up changing their mind: never counted.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(g->Ask({}));
    g->Cancel();
  }
  fail();
  fail();
  struct Wait {
    float seconds;
    const char* shown;
  };
  const Wait waits[] = {{30, "0:30"}, {60, "1:00"}, {120, "2:00"}, {240, "4:00"}, {300, "5:00"}, {300, "5:00"}};
  for (const Wait& wt : waits) {
    SCOPED_TRACE(wt.shown);
    fail();
    ASSERT_TRUE(g->Ask({}));
    step();
    EXPECT_TRUE(g->isWaiting());
    EXPECT_TRUE(shown(w + "Wait"));
    EXPECT_FALSE(shown(w + "Keys")) << "no keypad to mash while it waits";
    const std::string text = bm::world().findPath(w + "Wait/Words")->getComponent<bm::Text>()->text;
    EXPECT_NE(text.find(wt.shown), std::string::npos) << text;
    const auto asked = g->asked();
    g->KeyPressed(asked.empty() ? 0 : asked[0]);
    realSeconds(wt.seconds - 2);
    EXPECT_TRUE(g->isWaiting()) << "still waiting near the end";
    realSeconds(2.5f);
    EXPECT_FALSE(g->isWaiting()) << "the keypad is back";
    EXPECT_TRUE(shown(w + "Keys"));
    g->Cancel();
  }
  // Passing forgives it all: the next failures are free again.
  ASSERT_TRUE(g->Ask({}));
  for (int d : std::vector<int>(g->asked())) g->KeyPressed(d);
  EXPECT_FALSE(g->isOpen());
  fail();
  fail();
  ASSERT_TRUE(g->Ask({}));
  EXPECT_FALSE(g->isWaiting());
  g->Cancel();
}

// A child mashing: the gate reopened each time it closes, as long as it takes. The chance that
// a run of this length gets through at all is one or two in a hundred (the odds are worked out
// in ParentalGate.h); the seeds here are fixed, so the outcome is too.
TEST_F(GrownUps, AHundredThousandRandomKeysAndAHundredThousandRandomTapsOpenNothing) {
  load("MainMenu");
  auto* g = gate();
  ASSERT_NE(g, nullptr);
  int passed = 0, openings = 0;
  auto reopen = [&] {
    if (g->isOpen()) return;
    ASSERT_TRUE(g->Ask([&] { ++passed; }));
    ++openings;
  };
  std::mt19937 rng(23);
  for (int i = 0; i < 100000; ++i) {  // ten keys a second
    reopen();
    g->KeyPressed(static_cast<int>(rng() % 10));
    bm::Engine::get().frame(0.1f);
  }
  EXPECT_EQ(passed, 0) << "after " << openings << " openings";
  EXPECT_LT(openings, 60) << "the waits keep the openings few";
  const int keyOpenings = openings;
  openings = 0;
  const float w = static_cast<float>(bm::screen().width()), h = static_cast<float>(bm::screen().height());
  for (int i = 0; i < 100000; ++i) {  // five taps a second, anywhere on the screen
    reopen();
    const bm::Vec2 p{static_cast<float>(rng() % 100000) / 100000 * w, static_cast<float>(rng() % 100000) / 100000 * h};
    bm::input().touchDown(0, p);
    bm::Engine::get().frame(0.1f);
    bm::input().touchUp(0, p);
    bm::Engine::get().frame(0.1f);
  }
  EXPECT_EQ(passed, 0) << "after " << openings << " openings by taps";
  EXPECT_TRUE(bm::device().openedUrls().empty());
  EXPECT_EQ(bm::scenes().activeSceneName(), "MainMenu") << "no tap got past the gate to the menu";
  RecordProperty("openings_by_keys", keyOpenings);
  RecordProperty("openings_by_taps", openings);
}

// ---- the grown-ups' texts ----

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasWord(const std::string& text, const std::string& word) {
  const std::string t = lower(text);
  for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(t[at - 1]));
    const size_t end = at + word.size();
    const bool after = end >= t.size() || !std::isalpha(static_cast<unsigned char>(t[end]));
    if (before && after) return true;
  }
  return false;
}

// The pictures a text may name, and the sprites that draw each.
const std::vector<std::pair<std::string, std::vector<std::string>>> kPictureWords = {
    {"tick", {"icon_tick", "consent_yes"}}, {"cross", {"icon_close", "consent_no"}}, {"globe", {"icon_web"}},
    {"star", {"icon_star"}},                {"house", {"icon_home"}},                {"scroll", {"icon_scroll"}},
    {"padlock", {"icon_lock"}},             {"gear", {"icon_gear"}},                 {"broom", {"icon_tidy"}},
};

// A button under `root` drawn with one of `sprites` (its own picture or its icon's).
bool buttonDrawnWith(bm::SceneObject* root, const std::vector<std::string>& sprites) {
  auto drawnWith = [&](bm::SceneObject* o) {
    auto* i = o->getComponent<bm::Image>();
    return i && i->sprite && std::find(sprites.begin(), sprites.end(), i->sprite->name) != sprites.end();
  };
  std::vector<bm::SceneObject*> todo{root};
  while (!todo.empty()) {
    auto* o = todo.back();
    todo.pop_back();
    if (o->getComponent<bm::Button>()) {
      if (drawnWith(o)) return true;
      for (auto* c : o->children())
        if (drawnWith(c)) return true;
    }
    for (auto* c : o->children()) todo.push_back(c);
  }
  return false;
}

TEST_F(GrownUps, EveryGrownUpsTextNamesOnlyButtonsThatAreThereAndTheyAllSayTheSame) {
  struct Notice {
    const char* scene;
    const char* text;
    const char* window;  // where its buttons are
  };
  const Notice notices[] = {
      {"Title", "Canvas/Privacy/Fit/Window/ForGrownUps", "Canvas/Privacy/Fit/Window"},
      {"MainMenu", "GrownUps/Panel/Fit/Window/Privacy/Words", "GrownUps/Panel/Fit/Window"},
      {"MainMenu", "GrownUps/Panel/Fit/Window/Adverts/Words", "GrownUps/Panel/Fit/Window"},
      {"MainMenu", "GrownUps/Panel/Fit/Window/RateWords", "GrownUps/Panel/Fit/Window"},
      {"MainMenu", "GrownUps/Panel/Fit/Window/HouseSlot/TidyWords", "GrownUps/Panel/Fit/Window"},
      {"MainMenu", "ParentalGate/Panel/Fit/Window/Heading", "ParentalGate/Panel/Fit/Window"},
  };
  // What is true of the adverts: the manager shows them only on the menus and loading screens.
  load("MainMenu");
  ASSERT_TRUE(ads());
  for (const auto& list : {ads()->bannerScenes, ads()->interstitialScenes})
    for (const std::string& s : list)
      EXPECT_TRUE(s == "Title" || s == "MainMenu" || s.rfind("Loading", 0) == 0) << s << " is not a menu or a loading screen";
  const std::string where = "adverts show only on the menus and loading screens, never in the rooms";
  const std::string kept = "keeps only its own settings and the rooms as your child left them, on this device";
  for (const Notice& n : notices) {
    SCOPED_TRACE(n.text);
    load(n.scene);
    auto* t = bm::world().findPath(n.text);
    ASSERT_TRUE(t && t->getComponent<bm::Text>());
    const std::string text = t->getComponent<bm::Text>()->text;
    auto* window = bm::world().findPath(n.window);
    ASSERT_TRUE(window);
    for (const auto& [word, sprites] : kPictureWords)
      if (hasWord(text, word)) {
        EXPECT_TRUE(buttonDrawnWith(window, sprites)) << "names the " << word << ", which is not there";
      }
    // "the ... button": only pictures we know and can check.
    const std::string l = lower(text);
    for (size_t at = l.find(" button"); at != std::string::npos; at = l.find(" button", at + 1)) {
      const size_t start = l.rfind(' ', at - 1);
      const std::string word = l.substr(start + 1, at - start - 1);
      const bool known = std::any_of(kPictureWords.begin(), kPictureWords.end(), [&](auto& p) { return p.first == word; });
      EXPECT_TRUE(known) << "\"" << word << " button\" is no picture of ours";
    }
    if (l.find("advert") != std::string::npos) {
      EXPECT_NE(l.find(where), std::string::npos) << "says where adverts show, as the others do";
    }
    if (l.find("settings") != std::string::npos || l.find("privacy") != std::string::npos) {
      EXPECT_NE(l.find(kept), std::string::npos) << "says what is kept, as the others do";
    }
  }
}

// ---- the back key under a grown-ups' pop-up ----

TEST_F(GrownUps, TheBackKeyUnderAGrownUpsPopUpClosesItAndOpensNoExitHiddenBeneath) {
  struct PopUp {
    const char* scene;
    const char* opener;
    bool throughGate;  // pass the gate too: the corner is the pop-up
    const char* exit;
  };
  const PopUp popUps[] = {
      {"Title", "Canvas/Safe/Rate", false, "Canvas/Exit"},
      {"MainMenu", "Canvas/Safe/GrownUps", false, "Canvas/Exit"},
      {"MainMenu", "Canvas/Safe/GrownUps", true, "Canvas/Exit"},
  };
  for (const PopUp& p : popUps) {
    SCOPED_TRACE(std::string(p.scene) + " " + p.opener + (p.throughGate ? " and the gate" : ""));
    load(p.scene);
    seconds(1.2f);
    tap(p.opener);
    if (p.throughGate) passGateByFinger();
    ASSERT_TRUE(game::AnyPopUpOpen());
    back();
    EXPECT_FALSE(game::AnyPopUpOpen()) << "the back key closes the grown-ups' pop-up";
    step(10);
    EXPECT_FALSE(shown(p.exit)) << "and no exit question waits beneath it";
    EXPECT_FALSE(anyLock());
    back();
    EXPECT_TRUE(shown(p.exit)) << "the next back key asks whether to leave";
  }
}

}  // namespace
