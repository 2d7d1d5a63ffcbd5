// A tap switch: a lamp that turns its light and glow on and off, or a thing that puffs a
// set of particle effects, each with its sound. Every switch in the room looks at every
// press and release of the pointer itself.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"

namespace game {

class SwitcherObject : public bm::Behaviour {
 public:
  bool isParticleSystemBased = false;
  std::vector<bm::ObjectRef> arrayOfToTurnOn;
  bool isAlreadyOn = false;
  std::vector<bm::Ref<bm::ParticleSystem>> arrayOfParticleSystems;
  bool isParticleLoopBased = true;
  bm::AudioClipPtr tappingSound;
  bm::Ref<bm::AudioSource> audioSourceObject;
  bool touchCount = true;  // true: off, the next switching turns it on

  static void declareFields(bm::Fields<SwitcherObject>& f);
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  // A press at a world point: tests and switches.
  void Tapped(bm::Vec3 loc);
  // The switching alone, for a button or an animation event.
  void CustomCallFromOthers();

 private:
  void Up();
  void switchOnce(bool byTap);
  bm::Routine TurnOffSoundAfterTime(float timer);
  void silence();

  bool isTapped = false;
  bool started_ = false;
};

}  // namespace game
