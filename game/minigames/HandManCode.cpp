// The word game: drawing the word, laying out its blanks, judging letters, the endings.
#include "game/minigames/HandManCode.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/core/SoundManager.h"
#include "game/minigames/MiniGameFlow.h"

namespace game {

void HandManCode::declareFields(bm::Fields<HandManCode>& f) {
  f.field("gameWords", &HandManCode::gameWords)
      .field("gameWord", &HandManCode::gameWord)
      .field("dashObj", &HandManCode::dashObj)
      .field("content", &HandManCode::content)
      .field("lifeBar", &HandManCode::lifeBar)
      .field("lifeDifference", &HandManCode::lifeDifference)
      .field("letters", &HandManCode::letters)
      .field("allAlphabetsButton", &HandManCode::allAlphabetsButton)
      .field("alphabetCounter", &HandManCode::alphabetCounter)
      .field("win", &HandManCode::win)
      .field("loss", &HandManCode::loss)
      .field("BackWashroomBtn", &HandManCode::BackWashroomBtn)
      .field("RePlayBtn", &HandManCode::RePlayBtn)
      .field("winParticle", &HandManCode::winParticle)
      .field("wordPictures", &HandManCode::wordPictures)
      .field("wordPicture", &HandManCode::wordPicture)
      .field("voiceLetters", &HandManCode::voiceLetters)
      .field("letterVoices", &HandManCode::letterVoices)
      .field("wordVoices", &HandManCode::wordVoices)
      .field("blankSpacing", &HandManCode::blankSpacing)
      .method("keyboardButtons", &HandManCode::keyboardButtons)
      .move("WashroomScene", &HandManCode::WashroomScene, "WashRoomScene")
      .method("ReplYA", &HandManCode::ReplYA);
}

// Draws one word and builds the state the round runs on: alphabetCounter counts the positions
// still hidden, letters holds the word one character per entry, and saveWord holds the blanks in
// the same order.
void HandManCode::onStart() {
  applyStoredSwitches();
  sceneStartPromptCalls();
  if (auto* s = SoundManager::instance.get()) s->PlayLoop(s->HelpSound);
  bm::logDebug("Check Blanks1");
  if (gameWords.empty()) {
    // Nothing to guess: say so once and leave the way back open rather than a dead screen.
    bm::logWarning("HandManCode: the scene's word list is empty");
    if (auto* b = BackWashroomBtn.get()) b->setActive(true);
    return;
  }
  // The upper bound must be exclusive, because the result indexes gameWords directly. The index is
  // kept, as the picture and the spoken word are found by the same position in their own lists.
  wordIndex_ = bm::device().randomRange(0, static_cast<int>(gameWords.size()));
  gameWord = gameWords[wordIndex_];
  alphabetCounter = static_cast<int>(gameWord.size());
  makeBlanks();
  // Each character becomes a one-character string so that it can be compared with the text a key
  // sends. The comparison is exact, so keys and words must agree in upper and lower case.
  for (char ch : gameWord) letters.emplace_back(1, ch);
  // The picture list may be shorter than the word list or have gaps; such a word keeps the picture
  // the scene shows.
  if (auto* pic = wordPicture.get(); pic && wordIndex_ < static_cast<int>(wordPictures.size()) && wordPictures[wordIndex_])
    pic->sprite = wordPictures[wordIndex_];
}

// Copies the authored blank once per character. Position, rotation and scale are set again around
// the change of parent so that each copy ends up upright and at scale 1. Without a blank or a
// parent nothing is laid out, yet letters are still judged.
void HandManCode::makeBlanks() {
  bm::SceneObject* dash = dashObj.get();
  bm::SceneObject* parent = content.get();
  if (!dash || !parent) return;
  const int n = static_cast<int>(gameWord.size());
  auto* dashRt = dash->getComponent<bm::RectTransform>();
  for (int k = 0; k < n; ++k) {
    bm::logDebug("Check Blanks2");
    bm::SceneObject* copy = bm::scenes().instantiate(dash, nullptr);
    if (!copy) continue;
    copy->setPosition(dash->position());
    copy->setRotation(bm::Quat{});
    copy->setParent(parent, true);
    copy->setActive(true);
    copy->setLocalScale({1, 1, 1});
    // The blanks stand in one centred row where the blank itself was authored.
    if (auto* rt = copy->getComponent<bm::RectTransform>(); rt && dashRt) {
      rt->anchoredPosition = dashRt->anchoredPosition;
      // Offsets are counted from the middle of the row. For four letters and a spacing of 100, k -
      // 1.5 gives -150, -50, 50 and 150; for three it gives -100, 0 and 100. Dividing as a float
      // keeps the half step that even lengths need.
      rt->anchoredPosition.x += (static_cast<float>(k) - static_cast<float>(n - 1) / 2) * blankSpacing;
    }
    saveWord.emplace_back(copy);
  }
}

// The position of the letter in voiceLetters is also its position in letterVoices: with "abc", the
// letter c plays entry 2. Longer or empty texts, unknown letters and missing clips stay silent.
void HandManCode::sayLetter(const std::string& letter) {
  if (letter.size() != 1) return;
  const auto at = voiceLetters.find(letter[0]);
  if (at == std::string::npos || at >= letterVoices.size() || !letterVoices[at]) return;
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(letterVoices[at]);
}

void HandManCode::keyboardButtons(const std::string& alphabets) {
  auto* s = SoundManager::instance.get();
  if (s) s->PlayEffect(s->NormalButtonSound);
  sayLetter(alphabets);
  // The pressed key goes dead so that a letter is judged once. The loop below does not mark
  // positions as found, so pressing a right letter again would lower alphabetCounter a second
  // time.
  if (bm::SceneObject* sel = bm::ui().currentSelectedObject())
    if (auto* b = sel->getComponent<bm::Button>()) b->interactable = false;

  bool matched = false;
  // Runs through the whole word instead of stopping at the first match, so repeated letters open
  // together: L in BALL fills two blanks and takes the counter from 4 to 2.
  for (size_t k = 0; k < letters.size(); ++k) {
    if (letters[k] != alphabets) continue;
    matched = true;
    // The letter is shown by the blank's second child, so a blank prefab needs at least two
    // children with the text on the second. The counter drops even when no blank can show the
    // letter.
    if (k < saveWord.size())
      if (bm::SceneObject* blank = saveWord[k].get(); blank && blank->childCount() > 1)
        if (auto* t = blank->child(1)->getComponent<bm::Text>()) t->text = alphabets;
    --alphabetCounter;
  }

  if (!matched) {
    bm::Image* bar = lifeBar.get();
    if (!bar) return;
    // One miss costs lifeDifference of the bar. From a full bar of 1 with a difference of 0.25,
    // the targets are 0.75, 0.5, 0.25 and 0, so the fourth miss loses.
    const float target = bar->fillAmount - lifeDifference;
    bm::Ref<bm::Image> barRef(bar);
    bm::Ref<HandManCode> self(this);
    // The loss is decided when the bar has finished sinking, half a second after the press. A
    // target below 0 is pulled back to exactly 0 on the bar.
    bm::tweens().fill(bar, target, 0.5f).onComplete([self, barRef, target] {
      HandManCode* me = self.get();
      if (target > 0 || !me) return;
      if (auto* b = barRef.get()) b->fillAmount = 0;
      me->deactivateLetterButtons();
      me->grow(me->loss.get(), false);
    });
    return;
  }
  // Reached on a match alone, so the counter is tested just after it has dropped; at 0 no position
  // is left hidden.
  if (alphabetCounter == 0) {
    bm::logDebug("You win");
    deactivateLetterButtons();
    grow(win.get(), true);
  }
}

void HandManCode::deactivateLetterButtons() {
  for (auto& b : allAlphabetsButton)
    if (auto* o = b.get()) o->setActive(false);
}

// Both endings pass through here to ended, which runs when the banner has grown to full size, or
// at once if there is no banner, so the round finishes either way.
void HandManCode::grow(bm::SceneObject* banner, bool won) {
  if (!banner) return ended(won);
  bm::Ref<HandManCode> self(this);
  bm::tweens().scale(banner, {1, 1, 1}, 0.5f).setEase(bm::Ease::Linear).onComplete([self, won] {
    if (self.get()) self.get()->ended(won);
  });
}

void HandManCode::ended(bool won) {
  auto* s = SoundManager::instance.get();
  if (won) {
    if (auto* ps = winParticle.get()) ps->play();
    if (s) s->PlayEffect(s->winSound);
    // The spoken word is optional and found by the drawn index, with the same bounds check as the
    // picture.
    if (s && wordIndex_ >= 0 && wordIndex_ < static_cast<int>(wordVoices.size()) && wordVoices[wordIndex_])
      s->PlayEffect(wordVoices[wordIndex_]);
  } else if (s) {
    s->PlayEffect(s->lossSound);
  }
  if (s) s->StopLoop();
  bm::startRoutine(this, endRoutine());
}

// Runs after a win as well as a loss. The way back and the replay button appear one second later,
// which leaves the ending a moment on screen before it can be left.
bm::Routine HandManCode::endRoutine() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->deathSound);
  co_await bm::wait(1.0f);
  if (auto* b = BackWashroomBtn.get()) b->setActive(true);
  if (auto* b = RePlayBtn.get()) b->setActive(true);
}

void HandManCode::WashroomScene() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->NormalButtonSound);
  // The same scene name is given to the move declared in declareFields; change both together.
  GoThroughLoadingMenu("WashRoomScene");
}

void HandManCode::ReplYA() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->NormalButtonSound);
  ReplayScene();
}

}  // namespace game
