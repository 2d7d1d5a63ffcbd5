// A little life for an item while it is held: it tilts, may puff a particle effect and may
// hum a looping sound, and settles back when it is let go.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameEvent.h"

namespace game {

class Interactable;

class InteractableEventHandler : public bm::Behaviour {
 public:
  float rotationAngle = 0;  // tilt while held, degrees about the screen axis
  bm::Ref<bm::ParticleSystem> grainPS;
  bm::AudioClipPtr soundToPlay;

  static void declareFields(bm::Fields<InteractableEventHandler>& f);

  void onStart() override;
  void onEnable() override;
  void onDisable() override;

  void StartEffect();
  void EndEffect();

 private:
  float initialAngle = 0;
  bm::Ref<Interactable> item_;
  EventToken downToken_ = 0, endedToken_ = 0;
};

}  // namespace game
