// SplashController: plays its opening and closing states.
#include "game/flow/SplashController.h"

namespace game {

// Opening runs by itself on start, while closing waits for a caller. Both play the state named
// after their clip on one shared animator, and do nothing when the animator or the clip is
// missing.
void SplashController::declareFields(bm::Fields<SplashController>& f) {
  f.field("openingAnimation", &SplashController::openingAnimation)
      .field("closingAnimation", &SplashController::closingAnimation);
  f.method("OpenSplash", &SplashController::OpenSplash).method("CloseSplash", &SplashController::CloseSplash);
}

void SplashController::onCreate() { instance = this; }

void SplashController::onStart() {
  // Fetched before OpenSplash, which would otherwise find no animator.
  myAnimator = bm::Ref<bm::Animator>(getComponent<bm::Animator>());
  OpenSplash();
}

void SplashController::OpenSplash() {
  if (auto* a = myAnimator.get(); a && openingAnimation) a->play(openingAnimation->name);
}

void SplashController::CloseSplash() {
  if (auto* a = myAnimator.get(); a && closingAnimation) a->play(closingAnimation->name);
}

}  // namespace game
