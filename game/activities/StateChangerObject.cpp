// StateChangerObject: the next look at each press on its own collider.
#include "game/activities/StateChangerObject.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"

namespace game {

// Steps through a list of sprites or animation states, one per press, and plays or toggles a sound
// with it. touchCount holds the index for the next press, so the look on show is touchCount - 1;
// onEnable uses this to restore the look and the loop when the object is shown again. onStart must
// have fetched the components before a look can appear.
void StateChangerObject::declareFields(bm::Fields<StateChangerObject>& f) {
  f.field("isSpriteBased", &StateChangerObject::isSpriteBased)
      .field("arrayOfSpritesToChangeWith", &StateChangerObject::arrayOfSpritesToChangeWith)
      .field("arrayOfAnimatioinClips", &StateChangerObject::arrayOfAnimatioinClips)
      .field("tappingSound", &StateChangerObject::tappingSound)
      .field("isLopping", &StateChangerObject::isLopping)
      .field("touchCount", &StateChangerObject::touchCount);
}

void StateChangerObject::onStart() {
  mySpriteRenderer = getComponent<bm::SpriteRenderer>();
  myAnimator = getComponent<bm::Animator>();
  myAudio = getComponent<bm::AudioSource>();
  // An object with its own source keeps that source's settings; only an added one gets the loop
  // and the low volume.
  if (!myAudio) {
    auto* src = obj().addComponent<bm::AudioSource>();
    src->playOnAwake = false;
    src->loop = true;
    src->volume = 0.3f;
    myAudio = src;
  }
}

void StateChangerObject::onEnable() {
  // The flag turns true at the first press. Until then enabling changes nothing, and the object
  // keeps the look it was laid out with.
  if (!isFirstTime) return;
  if (auto* a = myAudio.get()) {
    if (isPlaying) {
      a->clip = tappingSound;
      a->play();
    } else {
      a->stop();
    }
  }
  showLook(touchCount - 1);
}

void StateChangerObject::showLook(int i) {
  if (i < 0) return;
  const auto n = static_cast<size_t>(i);
  if (isSpriteBased) {
    if (auto* sr = mySpriteRenderer.get(); sr && n < arrayOfSpritesToChangeWith.size())
      sr->sprite = arrayOfSpritesToChangeWith[n];
  } else if (auto* a = myAnimator.get(); a && n < arrayOfAnimatioinClips.size() && arrayOfAnimatioinClips[n]) {
    // The clip's name serves as the name of the animator state. A missing entry leaves the current
    // look.
    a->play(arrayOfAnimatioinClips[n]->name);
  }
}

void StateChangerObject::onPointerDown() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  CameraController::stop = true;
  // A one-shot needs a sound and isLopping off; every other case goes to the object's own source,
  // which each press starts or stops.
  if (tappingSound && !isLopping) {
    if (auto* s = SoundManager::instance.get()) s->PlayEffect(tappingSound);
  } else if (auto* a = myAudio.get()) {
    if (isPlaying) {
      a->stop();
      isPlaying = false;
    } else {
      a->clip = tappingSound;
      a->play();
      isPlaying = true;
    }
  }
  const int count = static_cast<int>(isSpriteBased ? arrayOfSpritesToChangeWith.size() : arrayOfAnimatioinClips.size());
  int i = touchCount;
  // Wraps after the last look: with 3 looks and touchCount 3, look 0 is shown and touchCount
  // becomes 1. An empty list also ends at 1, but shows nothing.
  if (i >= count || i < 0) {
    i = 0;
    touchCount = 0;
  }
  if (count > 0) showLook(i);
  isFirstTime = true;
  touchCount = i + 1;
}

void StateChangerObject::onPointerUp() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  CameraController::stop = false;
}

}  // namespace game
