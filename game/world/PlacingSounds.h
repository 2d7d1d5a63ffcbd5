// The placing sounds that an item and a placing area carry alike: the clips played when
// something is set down, whether they loop, at what volume, and the looping channel made
// for them at scene start. Each of the two lists these four fields among its own, under
// the same names (they are scene-file keys); this is the one place they are built.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace bm {
class SceneObject;
}

namespace game {

struct PlacingSounds {
  std::vector<bm::AudioClipPtr> arrayOfObjectPlacedSounds;
  bool isLoopType = false;
  float ClipVolume = 0.5f;
  bm::Ref<bm::AudioSource> myAudioSource;  // added at scene start when isLoopType

  // The four fields, in this order, for the owner's field list.
  template <class C>
  static void declarePlacingSounds(bm::Fields<C>& f) {
    f.field("arrayOfObjectPlacedSounds", &PlacingSounds::arrayOfObjectPlacedSounds)
        .field("isLoopType", &PlacingSounds::isLoopType)
        .field("ClipVolume", &PlacingSounds::ClipVolume)
        .field("myAudioSource", &PlacingSounds::myAudioSource);
  }

  // At scene start: a looping channel on `owner`, silent until asked, when isLoopType.
  void addLoopChannel(bm::SceneObject& owner);
  // A random placing sound on the looping channel (nothing without channel or sounds).
  void playRandomOnLoopChannel();
  // Stops the looping channel and clears its clip.
  void stopLoopChannel();
};

}  // namespace game
