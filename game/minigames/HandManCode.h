// The word game: a secret word drawn from the scene's list is shown as a row of blanks with
// its picture above it; each letter button pressed either fills the blanks it belongs to or
// shortens the life bar. Every letter shown wins; an empty bar ends the game gently. Then the
// back and replay buttons come up.
//
// Each letter can be pressed once per game (its button stops being interactable), and each
// game is a fresh load of the scene, so nothing carries over.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace game {

class HandManCode : public bm::Behaviour {
 public:
  std::vector<std::string> gameWords;
  std::string gameWord;
  bm::ObjectRef dashObj;  // one blank; its child 1 carries the letter's Text
  bm::ObjectRef content;  // the blanks go under it, in word order
  bm::Ref<bm::Image> lifeBar;
  float lifeDifference = 0;
  std::vector<std::string> letters;
  std::vector<bm::ObjectRef> allAlphabetsButton;
  int alphabetCounter = 0;
  bm::ObjectRef win;
  bm::ObjectRef loss;
  bm::ObjectRef BackWashroomBtn;
  bm::ObjectRef RePlayBtn;
  bm::Ref<bm::ParticleSystem> winParticle;

  // For children who cannot read yet: the picture of each word (same order as gameWords),
  // shown in `wordPicture`; the voice of each letter, in the order of `voiceLetters`; and the
  // voice of each word (same order as gameWords), said when it is found.
  std::vector<bm::Sprite> wordPictures;
  bm::Ref<bm::Image> wordPicture;
  std::string voiceLetters = "abcdefghijklmnopqrstuvwxyz";
  std::vector<bm::AudioClipPtr> letterVoices;
  std::vector<bm::AudioClipPtr> wordVoices;
  // Distance between the centres of neighbouring blanks, in canvas units: the row is centred
  // on the blank's own place.
  float blankSpacing = 100;

  static void declareFields(bm::Fields<HandManCode>& f);

  void onStart() override;

  void keyboardButtons(const std::string& alphabets);
  void WashroomScene();
  void ReplYA();

  const std::vector<bm::ObjectRef>& blanks() const { return saveWord; }

 private:
  void makeBlanks();
  void deactivateLetterButtons();
  void grow(bm::SceneObject* banner, bool won);
  void ended(bool won);
  bm::Routine endRoutine();
  void sayLetter(const std::string& letter);

  std::vector<bm::ObjectRef> saveWord;
  int wordIndex_ = -1;
};

}  // namespace game
