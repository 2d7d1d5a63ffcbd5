// The hall's fireplace as a fire to light: wood laid on its wood places, then the lighter
// touched to it, and the fire starts with its crackle. The fire burns down by itself after
// a while (its effect's duration); the wood stays, so it can be lit again.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ForFireArea : public bm::Behaviour {
 public:
  std::vector<bm::ObjectRef> checkForChild;  // the wood places
  bm::Ref<bm::ParticleSystem> Fire;
  bm::AudioClipPtr FireSound;

  static void declareFields(bm::Fields<ForFireArea>& f);
  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(bm::Collider& other) override;

  bool canBurn() const { return CanBurn; }
  // A room put back with this fire lit: it burns again.
  void showKeptFire();

 private:
  bool HasWood = false;
  bool CanBurn = false;
  bool lit_ = false;  // the lighter has lit it: a room entered again shows it burning
};

}  // namespace game
