// The watering can: it fills under the running garden tap (its body first, then its top),
// and, carried over a patch, tilts and pours until it is let go, moved off or runs dry.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/core/GameEvent.h"

namespace game {

class Interactable;
class CollisionForWater;

class WaterCan : public bm::Behaviour {
 public:
  bm::Ref<bm::SpriteRenderer> LowerLayer;  // water in the body, full at 0.66
  bm::Ref<bm::SpriteRenderer> UpperLayer;  // water in the top, full at 0.07
  bm::ObjectRef CanToRotate;
  bool IsFilling = false;
  bool IsEmpty = false;  // the can is pouring
  bm::Ref<bm::ParticleSystem> waterParticles;
  bm::AudioClipPtr WaterSound;
  bm::Ref<CollisionForWater> CFW;

  static constexpr float kBody = 0.66f, kTop = 0.07f, kFlow = 0.1f;

  static void declareFields(bm::Fields<WaterCan>& f);
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  void WaterPlant();
  void StopWatering();
  float water() const;  // both layers' heights

 private:
  void ForTapUp();
  bm::Routine delayForEnd();

  bm::Ref<Interactable> Can;
  EventToken endedToken_ = 0;
  bool soundOn_ = false;
};

}  // namespace game
