// Something that shows its next look at every tap: a picture whose faces change, a clock
// whose hands jump on. The looks are sprites or animation states, in turn; the sound is a
// one-shot, or a loop that every tap switches on or off.
#pragma once
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class StateChangerObject : public bm::Behaviour {
 public:
  bool isSpriteBased = false;
  std::vector<bm::Sprite> arrayOfSpritesToChangeWith;
  std::vector<bm::AnimationClipPtr> arrayOfAnimatioinClips;
  bm::AudioClipPtr tappingSound;
  bool isLopping = false;
  int touchCount = 0;  // the look shown at the next tap

  static void declareFields(bm::Fields<StateChangerObject>& f);
  void onStart() override;
  void onEnable() override;
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  void showLook(int i);

  bm::Ref<bm::SpriteRenderer> mySpriteRenderer;
  bm::Ref<bm::Animator> myAnimator;
  bm::Ref<bm::AudioSource> myAudio;
  bool isPlaying = false;
  bool isFirstTime = false;
};

}  // namespace game
