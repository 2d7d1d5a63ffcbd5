// The house cheers when the child finishes something: the fire lit, a flower grown, a glass
// of juice filled, a dish baked, the bubbles in a new colour, the last of the dust rubbed
// away, a mini-game won. A short cheer and a small sparkle at the spot, once for each
// finished thing.
//
// One per room, in the room kit (and in each mini-game). It only listens to the moments
// the activities raise (PlayMoments); it changes nothing in them. Cheers never overlap: a
// second finish while a cheer still plays sparkles without a second voice. The cheer plays
// on the room's effect channel, so the sound switch applies.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameEvent.h"
#include "game/core/PlayMoments.h"

namespace game {

class Praise : public bm::Behaviour {
 public:
  std::vector<bm::AudioClipPtr> cheers;  // one is said per finish, never the same twice in a row
  bm::Ref<bm::ParticleSystem> sparkle;   // moved to the spot and burst there
  int sparkleCount = 14;

  static void declareFields(bm::Fields<Praise>& f);

  void onEnable() override;
  void onDisable() override;

  void Cheer(bm::Vec3 where);
  int cheered() const { return cheered_; }

 private:
  EventToken token_ = 0;
  int cheered_ = 0;
  int last_ = -1;
  double busyUntil_ = -1e9;
};

}  // namespace game
