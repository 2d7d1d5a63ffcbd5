// The mini-games played in their real scenes, in process, at the fixed step: the word game's
// letters, lives and endings, the shadow puzzle's matches and its win, and the turning cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/StoredSettings.h"
#include "game/minigames/FlipImage.h"
#include "game/minigames/HandManCode.h"
#include "game/minigames/MiniGameScript.h"
#include "game/minigames/ObjectDragScript.h"

namespace {

namespace fs = std::filesystem;

// Runs the real mini-game scenes without a window. SetUp opens a headless session, a test loads a
// scene by name, and time moves on when step() runs fixed frames, so a change made between load()
// and the first step is in place before the scene starts. The tests find objects by path or type,
// act through clicks, touches or direct calls, and then read back the scene, the game's counters
// and the audio log. The word game and the puzzle extend this fixture with helpers of their own.
class MiniGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from this SetUp alone and leaves run_ empty. A derived SetUp has to ask
    // IsSkipped() before it loads anything.
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    bm::SetupOptions s;
    s.seed = 7;
    run_.emplace(s, "minigames");
    ASSERT_TRUE(run_->ok());
  }
  void TearDown() override { run_.reset(); }

  // A failed load ends this helper but not the test that called it, because a gtest ASSERT returns
  // from the function it stands in.
  void load(const std::string& scene) {
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(scene, errors)) << errors;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(bm::Time::kFixedStep);
  }
  // Counts 60 steps to the second and rounds to the nearest whole step: 0.55 s is 33 steps, 1.05 s
  // is 63. Without the added half, a product that lands just under a whole number would lose a
  // step.
  void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
  bm::SceneObject* at(const std::string& path) { return bm::world().findPath(path); }
  // Searches the whole log, so it tells that a clip was played at some time, not when or how
  // often.
  bool played(const std::string& clip) const {
    for (auto& p : bm::audio().played())
      if (p.clip == clip) return true;
    return false;
  }

  // Optional, since the session is built in SetUp and stays empty when the test is skipped.
  std::optional<bm::HeadlessSession> run_;
};

// ---------------- the word game ----------------

class WordGameTest : public MiniGameTest {
 protected:
  // The real scene with one word to draw and the given life step.
  game::HandManCode& start(const std::string& word, float lifeDifference = -1) {
    load("HangManScene");
    auto* g = bm::world().findObjectOfType<game::HandManCode>();
    // EXPECT rather than ASSERT here and below: ASSERT needs a function that returns void, and
    // this one returns the game.
    EXPECT_NE(g, nullptr);
    // Only this word can be drawn; it keeps its own picture and voice.
    const auto it = std::find(g->gameWords.begin(), g->gameWords.end(), word);
    EXPECT_NE(it, g->gameWords.end()) << word;
    // The index is taken before gameWords is replaced, as the iterator would not survive that. The
    // three lists run in parallel, so the same index picks the word's picture and voice.
    const size_t i = static_cast<size_t>(it - g->gameWords.begin());
    g->gameWords = {word};
    g->wordPictures = {g->wordPictures.at(i)};
    g->wordVoices = {g->wordVoices.at(i)};
    // A negative step, the default, keeps the one the scene came with.
    if (lifeDifference >= 0) g->lifeDifference = lifeDifference;
    step();  // scene start: the word is drawn and its blanks made
    return *g;
  }
  void press(char letter) {
    ASSERT_TRUE(bm::ui().clickButton(std::string("Canvas/Keyboard/") + letter)) << letter;
    step();
  }
  // Reads the blanks in word order, with "_" for one that has no letter yet: "moon" with its o's
  // found gives "_oo_".
  std::string shown(const game::HandManCode& g) {
    std::string s;
    for (auto& b : g.blanks()) {
      auto* t = b.get() ? b.get()->child(1)->getComponent<bm::Text>() : nullptr;
      s += t && !t->text.empty() ? t->text : "_";
    }
    return s;
  }
  bool keyInteractable(char letter) {
    auto* o = at(std::string("Canvas/Keyboard/") + letter);
    return o && o->getComponent<bm::Button>()->interactable;
  }
  // Counts the keys that are shown, spent or not. A spent key can no longer be pressed but stays
  // on screen, so the count is 26 until the game ends.
  int activeKeys() {
    int n = 0;
    for (char c = 'a'; c <= 'z'; ++c)
      if (auto* o = at(std::string("Canvas/Keyboard/") + c); o && o->activeInHierarchy()) ++n;
    return n;
  }
  float bar() { return at("Canvas/Life/Bar/Fill")->getComponent<bm::Image>()->fillAmount; }
};

TEST_F(WordGameTest, StartDrawsTheWordWithItsBlanksAndPicture) {
  auto& g = start("moon");
  EXPECT_EQ(g.gameWord, "moon");
  // Counts the places still to fill, not the different letters: "moon" gives 4, though it has
  // three different ones.
  EXPECT_EQ(g.alphabetCounter, 4);
  EXPECT_EQ(g.letters, (std::vector<std::string>{"m", "o", "o", "n"}));
  ASSERT_EQ(g.blanks().size(), 4u);
  EXPECT_EQ(shown(g), "____");
  // One centred row, in word order, under the blank's holder.
  for (size_t k = 0; k < 4; ++k) {
    auto* b = g.blanks()[k].get();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->parent(), at("Canvas/Word"));
  }
  auto x = [&](int k) { return g.blanks()[k].get()->getComponent<bm::RectTransform>()->anchoredPosition.x; };
  // Equal distances on both sides of zero show that the row is centred.
  EXPECT_FLOAT_EQ(x(0), -x(3));
  EXPECT_LT(x(1), x(2));
  EXPECT_EQ(at("Canvas/Picture/Image")->getComponent<bm::Image>()->sprite->name, "word_moon");
  EXPECT_TRUE(played("think_tick"));
}

TEST_F(WordGameTest, ALetterFillsEveryBlankItBelongsToAndIsPressedOnce) {
  auto& g = start("moon");
  press('o');
  EXPECT_EQ(shown(g), "_oo_");
  // One press filled both o's, so the count falls from 4 to 2.
  EXPECT_EQ(g.alphabetCounter, 2);
  EXPECT_FALSE(keyInteractable('o'));
  EXPECT_TRUE(played("letter_o"));
  // A second press of a spent key does nothing (it is no longer interactable).
  EXPECT_FALSE(bm::ui().clickButton("Canvas/Keyboard/o"));
  // A wrong letter is spent too, and only the bar pays for it.
  press('x');
  EXPECT_FALSE(keyInteractable('x'));
  EXPECT_EQ(shown(g), "_oo_");
  // Gives the bar time to slide to its new value before it is read.
  seconds(0.6f);
  EXPECT_NEAR(bar(), 1 - g.lifeDifference, 1e-4);
}

// A life step and the number of wrong letters that empties a full bar of 1, which is 1 divided by
// the step, rounded up.
struct LossCase {
  float lifeDifference;
  int missesToLose;
};

class WordGameLossTest : public WordGameTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(WordGameLossTest, TheLastLifeEndsTheGameGently) {
  const LossCase c = GetParam();
  auto& g = start("cat", c.lifeDifference);
  // None of these is in "cat", and there are eleven of them, enough for the longest case of seven
  // misses.
  const std::string misses = "bdefghijklm";
  // Spends all the lives but the last, letting the bar settle after each miss.
  for (int i = 0; i < c.missesToLose - 1; ++i) {
    press(misses[i]);
    seconds(0.6f);
  }
  EXPECT_GT(bar(), 0.0f);
  EXPECT_EQ(activeKeys(), 26) << "one life is still left";
  press(misses[c.missesToLose - 1]);
  seconds(0.55f);  // the bar's tween is done: the keys go before the banner grows
  EXPECT_EQ(bar(), 0.0f) << "the bar shows empty, not below";
  EXPECT_EQ(activeKeys(), 0);
  auto* loss = at("Canvas/Loss");
  EXPECT_LT(loss->localScale().x, 1.0f);
  seconds(0.55f);
  EXPECT_FLOAT_EQ(loss->localScale().x, 1.0f);
  EXPECT_TRUE(played("soft_aww"));
  EXPECT_TRUE(played("end_chime"));
  EXPECT_FALSE(at("Canvas/Back")->activeSelf());
  EXPECT_FALSE(at("Canvas/Replay")->activeSelf());
  // The buttons come about a second after the banner, so they are checked as hidden before this
  // wait and as shown after it.
  seconds(1.05f);
  EXPECT_TRUE(at("Canvas/Back")->activeSelf());
  EXPECT_TRUE(at("Canvas/Replay")->activeSelf());
  EXPECT_EQ(at("Canvas/Win")->localScale().x, 0.0f);
  // Wrong letters leave the count alone: the three places of "cat" are still open.
  EXPECT_EQ(g.alphabetCounter, 3);
}

// The last two steps do not divide 1 evenly. With 0.3, three misses leave 0.1 and the fourth would
// go to -0.2; with 0.15, six leave 0.1 and the seventh would go to -0.05. The bar must show 0 in
// both.
INSTANTIATE_TEST_SUITE_P(LifeSteps, WordGameLossTest,
                         ::testing::Values(LossCase{0.25f, 4}, LossCase{0.3f, 4}, LossCase{0.15f, 7}));

TEST_F(WordGameTest, TheLastLetterWinsWithACelebration) {
  auto& g = start("cat");
  press('c');
  // Out of word order on purpose: the win depends on the count reaching 0, not on which letter
  // comes last.
  press('t');
  EXPECT_EQ(activeKeys(), 26);
  press('a');
  EXPECT_EQ(g.alphabetCounter, 0);
  EXPECT_EQ(shown(g), "cat");
  // Checked right after the press, with no wait. A loss has to wait for the bar to run down first;
  // a win does not.
  EXPECT_EQ(activeKeys(), 0) << "every key goes before the banner grows";
  seconds(0.55f);
  EXPECT_FLOAT_EQ(at("Canvas/Win")->localScale().x, 1.0f);
  EXPECT_TRUE(at("WinSparkles")->getComponent<bm::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(played("cheer"));
  EXPECT_TRUE(played("word_cat")) << "the word is said when it is found";
  EXPECT_TRUE(played("end_chime"));
  EXPECT_FALSE(at("Canvas/Replay")->activeSelf());
  seconds(1.05f);
  EXPECT_TRUE(at("Canvas/Back")->activeSelf());
  EXPECT_TRUE(at("Canvas/Replay")->activeSelf());
}

TEST_F(WordGameTest, ReplayIsAFreshGame) {
  start("cat");
  press('c');
  press('z');
  bm::ui().clickButton("Canvas/Replay");  // not shown yet, so refused
  auto* g = bm::world().findObjectOfType<game::HandManCode>();
  // Called directly, because the button that leads here is still hidden in the middle of a game.
  g->ReplYA();
  step(2);
  // Looked up again, since the replay replaces the game and the old pointer must not be used after
  // the steps.
  auto* fresh = bm::world().findObjectOfType<game::HandManCode>();
  ASSERT_NE(fresh, nullptr);
  // The new game may draw any word, so the counts are compared with its own word and not with
  // "cat".
  EXPECT_EQ(fresh->alphabetCounter, static_cast<int>(fresh->gameWord.size()));
  EXPECT_EQ(fresh->letters.size(), fresh->gameWord.size());
  EXPECT_EQ(activeKeys(), 26);
  EXPECT_TRUE(keyInteractable('c'));
  EXPECT_TRUE(keyInteractable('z'));
  EXPECT_FLOAT_EQ(bar(), 1.0f);
}

TEST_F(WordGameTest, EveryWordCanBeSpelledOnTheKeyboardAndHasItsPictureAndVoice) {
  load("HangManScene");
  auto* g = bm::world().findObjectOfType<game::HandManCode>();
  ASSERT_GE(g->gameWords.size(), 30u);
  // The lists are matched by index, so a missing entry would shift the pictures or voices of the
  // words after it.
  EXPECT_EQ(g->wordPictures.size(), g->gameWords.size());
  EXPECT_EQ(g->wordVoices.size(), g->gameWords.size());
  EXPECT_EQ(g->letterVoices.size(), g->voiceLetters.size());
  for (size_t i = 0; i < g->gameWords.size(); ++i) {
    // A letter without a key could not be filled in, and the word could not be won.
    for (char c : g->gameWords[i]) EXPECT_TRUE(at(std::string("Canvas/Keyboard/") + c)) << g->gameWords[i];
    EXPECT_TRUE(g->wordPictures[i]) << g->gameWords[i];
    EXPECT_TRUE(g->wordVoices[i]) << g->gameWords[i];
  }
}

// ---------------- the shadow puzzle ----------------

class PuzzleTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // A skip in the base SetUp does not stop this one, and without a session there is nothing to
    // load into.
    if (IsSkipped()) return;
    load("MiniGame1");
    step();
    puzzle = bm::world().findObjectOfType<game::MiniGameScript>();
    ASSERT_NE(puzzle, nullptr);
  }
  // Touches are given in screen points, so world positions go through the scene's main camera
  // first.
  bm::Vec2 screenOf(bm::Vec3 w) {
    const bm::Vec3 s = bm::Camera::main()->worldToScreen(w);
    return {s.x, s.y};
  }
  // This and the two helpers below run one frame after the touch event, so that the game handles
  // it before the next one is sent.
  void down(bm::Vec3 w) {
    bm::input().touchDown(0, screenOf(w));
    step();
  }
  void move(bm::Vec3 w) {
    bm::input().touchMove(0, screenOf(w));
    step();
  }
  void up(bm::Vec3 w) {
    bm::input().touchUp(0, screenOf(w));
    step();
  }
  // Carries a piece from where it lies to `to` in small steps, finger still down at the end.
  void carry(const std::string& piece, bm::Vec3 to, int steps = 12) {
    // Read once, before the touch. The piece moves during the carry and may be taken before the
    // last step, so the path must not depend on it.
    const bm::Vec3 from = at("Pieces/" + piece)->position();
    down(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
  }
  bm::Vec3 shadowOf(const std::string& piece) { return puzzle->shadowFor(piece)->position(); }
  game::MiniGameScript* puzzle = nullptr;
};

TEST_F(PuzzleTest, EveryPieceHasItsOwnShadow) {
  struct Case {
    const char* piece;
    const char* shadow;
  };
  // The numbers in the shadow names do not follow the order of the pieces: Ghost belongs to
  // Skull7Shadow and Pumpkin to Skull9Shadow.
  const Case cases[] = {{"Skull", "Skull1Shadow"},  {"EyesPatila", "Skull2Shadow"}, {"Hat", "Skull3Shadow"},
                        {"ColorEye", "Skull4Shadow"}, {"Spider", "Skull5Shadow"},  {"skull6", "Skull6Shadow"},
                        {"skull8", "Skull8Shadow"},   {"Ghost", "Skull7Shadow"},   {"Pumpkin", "Skull9Shadow"}};
  for (const Case& c : cases) {
    ASSERT_NE(puzzle->shadowFor(c.piece), nullptr) << c.piece;
    EXPECT_EQ(puzzle->shadowFor(c.piece)->name(), c.shadow) << c.piece;
    auto* p = at(std::string("Pieces/") + c.piece);
    ASSERT_NE(p, nullptr) << c.piece;
    EXPECT_NE(p->getComponent<game::ObjectDragScript>(), nullptr) << "given its drag behaviour at start";
  }
  EXPECT_EQ(puzzle->shadowFor("Teddy"), nullptr);
}

TEST_F(PuzzleTest, APieceIsTakenTheMomentItReachesItsShadow) {
  const bm::Vec3 shadow = shadowOf("Hat");
  auto* sr = puzzle->shadowFor("Hat")->getComponent<bm::SpriteRenderer>();
  EXPECT_LT(sr->color.r, 0.5f);
  carry("Hat", shadow);  // the finger is still down
  EXPECT_EQ(at("Pieces/Hat"), nullptr);
  EXPECT_EQ(puzzle->buttonCounter, 1);
  EXPECT_EQ(sr->color, (bm::Color{1, 1, 1, 1})) << "the shadow shows the whole picture";
  EXPECT_TRUE(played("match_chime"));
  // Lifting the finger after the match must not count the piece a second time.
  up(shadow);
  EXPECT_EQ(puzzle->buttonCounter, 1);
}

TEST_F(PuzzleTest, APieceLetGoElsewhereGlidesHomeEvenOverAnotherShadow) {
  auto* hat = at("Pieces/Hat");
  const bm::Vec3 home = hat->position();
  const bm::Vec3 wrong = shadowOf("Ghost");
  carry("Hat", wrong);
  // A held piece is drawn in front at order 12 and goes back to 5 as soon as it is let go, before
  // the glide ends.
  EXPECT_EQ(hat->getComponent<bm::SpriteRenderer>()->sortingOrder, 12);
  up(wrong);
  EXPECT_EQ(hat->getComponent<bm::SpriteRenderer>()->sortingOrder, 5);
  seconds(0.55f);
  EXPECT_NEAR(bm::Vec3::distance(hat->position(), home), 0, 1e-3);
  EXPECT_EQ(puzzle->buttonCounter, 0);
}

// Caught again on its way home, a piece is held: it follows the finger from that moment and
// stays with it after the glide would have ended, and goes home only when let go again.
TEST_F(PuzzleTest, APieceCaughtOnItsWayHomeFollowsTheFinger) {
  auto* hat = at("Pieces/Hat");
  const bm::Vec3 home = hat->position();
  const bm::Vec3 wrong = shadowOf("Ghost");
  const bm::Vec3 there = home + (wrong - home) * 0.5f;
  // The finger's goal has to lie well away from the hat's own shadow, or the hat could be matched
  // there instead of held.
  ASSERT_GT(bm::Vec3::distance(there, shadowOf("Hat")), 1.5f);
  carry("Hat", wrong);
  up(wrong);
  step(6);  // gliding
  const bm::Vec3 caught = hat->position();
  // Makes sure the catch happens during the glide; a piece already home would prove nothing.
  ASSERT_GT(bm::Vec3::distance(caught, home), 0.5f) << "still on its way";
  down(caught);
  for (int i = 1; i <= 8; ++i) {
    const bm::Vec3 finger = caught + (there - caught) * (static_cast<float>(i) / 8);
    move(finger);
    EXPECT_LT(bm::Vec3::distance(hat->position(), finger), 0.05f) << "step " << i;
  }
  seconds(0.6f);  // past the end of the glide, finger still down
  EXPECT_LT(bm::Vec3::distance(hat->position(), there), 0.05f) << "no jump when the glide would have ended";
  up(there);
  seconds(0.55f);
  EXPECT_NEAR(bm::Vec3::distance(hat->position(), home), 0, 1e-3);
  EXPECT_EQ(puzzle->buttonCounter, 0);
}

TEST_F(PuzzleTest, NothingMovesWhileAPopUpHoldsTheInput) {
  auto* hat = at("Pieces/Hat");
  const bm::Vec3 home = hat->position();
  game::GameManager::Instance().ForUI = true;
  // Taken to its own shadow, where it would be matched if the touch got through.
  carry("Hat", shadowOf("Hat"));
  up(shadowOf("Hat"));
  seconds(0.6f);
  EXPECT_EQ(at("Pieces/Hat"), hat);
  EXPECT_NEAR(bm::Vec3::distance(hat->position(), home), 0, 1e-3);
  EXPECT_EQ(puzzle->buttonCounter, 0);
}

TEST_F(PuzzleTest, OnlyTheNinthMatchWinsAndTheButtonsFollowASecondLater) {
  const char* order[] = {"Skull", "EyesPatila", "Hat", "ColorEye", "Spider", "skull6", "skull8", "Ghost", "Pumpkin"};
  for (int i = 0; i < 9; ++i) {
    carry(order[i], shadowOf(order[i]));
    up(shadowOf(order[i]));
    EXPECT_EQ(puzzle->buttonCounter, i + 1);
    if (i < 8) {
      // The log keeps earlier sounds, so this rules out a cheer at any of the matches so far.
      EXPECT_FALSE(played("cheer")) << "no win after " << i + 1;
      EXPECT_FALSE(at("Canvas/Back")->activeSelf());
    }
  }
  EXPECT_TRUE(played("cheer"));
  EXPECT_TRUE(at("WinSparkles")->getComponent<bm::ParticleSystem>()->isPlaying());
  EXPECT_FALSE(at("Canvas/Replay")->activeSelf());
  seconds(1.05f);
  EXPECT_TRUE(at("Canvas/Back")->activeSelf());
  EXPECT_TRUE(at("Canvas/Replay")->activeSelf());
}

// ---------------- the turning card ----------------

TEST_F(MiniGameTest, ACardTurnsForeverAndChangesPictureOnlyAtTheQuarterTurn) {
  load("MiniGame1");
  auto* cardObj = at("Cards/CardGhost");
  ASSERT_NE(cardObj, nullptr);
  auto* card = cardObj->getComponent<game::FlipImage>();
  auto* sr = cardObj->getComponent<bm::SpriteRenderer>();
  step();
  EXPECT_EQ(sr->sprite, card->backSprite);
  EXPECT_NEAR(cardObj->eulerAngles().y, 0, 1e-3);
  // Watch four half-turns: the face shows exactly from the 90-degree step of an upward
  // turn to the 90-degree step of the way back.
  int changes = 0;
  bm::Sprite last = sr->sprite;
  for (int f = 0; f < 19 * 4 * 2; ++f) {
    step();
    const float yaw = std::abs(cardObj->localToWorld().m[0]);  // cos of the turn: 0 at 90 degrees
    // Compared after each frame, so the angle read above belongs to the very frame in which the
    // picture changed.
    if (sr->sprite != last) {
      ++changes;
      EXPECT_NEAR(yaw, 0, 1e-3) << "the picture changed away from the quarter turn";
      last = sr->sprite;
    }
  }
  // The start picture is not counted, so three changes mean that the card went to its face, back
  // again and to its face once more.
  EXPECT_GE(changes, 3) << "the card kept turning";
}

}  // namespace

// ---------------- the stored switches ----------------

// The sound switch a grown-up set in a room holds in the mini-games too: their scenes have no
// settings panel of their own, so they apply the stored switches when they start. Off, the
// word game's tick-tock loop and letter voices and the puzzle's sounds play silent; on, loud.
TEST_F(MiniGameTest, BothMiniGamesFollowTheStoredSoundSwitch) {
  struct Case {
    const char* scene;
    int sound;
  };
  for (const Case c : {Case{"HangManScene", 0}, Case{"HangManScene", 1}, Case{"MiniGame1", 0}, Case{"MiniGame1", 1}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.sound ? ", sound on" : ", sound off"));
    // Stored before the load, because the scenes read the switches as they start. Music stays on
    // in the four cases, so the sound switch is the one thing that differs.
    bm::settings().setInts({{game::keys::IsFirstTime, 1}, {game::keys::Volume, c.sound}, {game::keys::Music, 1}});
    load(c.scene);
    step(2);
    auto* s = game::SoundManager::instance.get();
    ASSERT_NE(s, nullptr);
    // The switch is stored as 0 or 1, which is also the volume expected of both sources.
    const float want = static_cast<float>(c.sound);
    ASSERT_TRUE(s->effectSource.get());
    EXPECT_FLOAT_EQ(s->effectSource->volume, want) << "letters, cheers, matches";
    ASSERT_TRUE(s->loopSource.get());
    EXPECT_FLOAT_EQ(s->loopSource->volume, want) << "the word game's tick-tock";
    if (std::string(c.scene) == "HangManScene") {
      // With the sound off the loop still runs, at volume 0: the switch silences it and does not
      // stop it.
      EXPECT_TRUE(s->loopSource->isPlaying());
    }
  }
}
