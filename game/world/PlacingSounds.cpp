// The shared placing sounds of items and areas.
#include "game/world/PlacingSounds.h"

#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"

namespace game {

// Creates, plays and stops the owner's looping audio channel. All three steps share myAudioSource;
// while it is empty, playing and stopping do nothing.
void PlacingSounds::addLoopChannel(bm::SceneObject& owner) {
  if (!isLoopType) return;
  auto* src = owner.addComponent<bm::AudioSource>();
  src->playOnAwake = false;
  src->loop = true;
  src->volume = ClipVolume;
  myAudioSource = src;
}

void PlacingSounds::playRandomOnLoopChannel() {
  auto* src = myAudioSource.get();
  if (!src || arrayOfObjectPlacedSounds.empty()) return;
  // The upper bound is exclusive: three sounds give an index from 0 to 2.
  const int i = bm::device().randomRange(0, static_cast<int>(arrayOfObjectPlacedSounds.size()));
  src->clip = arrayOfObjectPlacedSounds[static_cast<size_t>(i)];
  src->play();
}

void PlacingSounds::stopLoopChannel() {
  if (auto* src = myAudioSource.get()) {
    src->stop();
    src->clip.reset();
  }
}

}  // namespace game
