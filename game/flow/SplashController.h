// The transition overlay of a room: it opens (uncovers the room) when the scene starts and
// closes (covers it) before a door leaves. The two animations are states of the animation
// player on the same object, named after the clips the room's author chose.
#pragma once
#include "engine/core/StaticReset.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class SplashController : public bm::Behaviour {
 public:
  static inline bm::Ref<SplashController> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bm::AnimationClipPtr openingAnimation;
  bm::AnimationClipPtr closingAnimation;

  static void declareFields(bm::Fields<SplashController>& f);
  void onCreate() override;
  void onStart() override;
  void OpenSplash();
  void CloseSplash();
  // Seconds the closing takes to cover the room (0 without a closing animation).
  float closingSeconds() const { return closingAnimation ? closingAnimation->length : 0.0f; }

 private:
  bm::Ref<bm::Animator> myAnimator;
};

}  // namespace game
