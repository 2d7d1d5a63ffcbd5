// The hall's fireplace as a fire to light: wood laid on its wood places, then the lighter
// touched to it, and the fire starts with its crackle. The fire burns down by itself after
// a while (its effect's duration); the wood stays, so it can be lit again.
//
// The lighter lights it as it comes into the fire area, and also when the finger brings it
// to the logs from a place that already touches the area (let go low on the hearth, it lies
// on the floor with its tip inside): each bring lights the fire once, never again on every
// frame it is held there.
#pragma once
#include <vector>

#include "engine/physics/Collider.h"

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
  void onTriggerExit(bm::Collider& other) override;

  bool canBurn() const { return CanBurn; }
  // A room put back with this fire lit: it burns again.
  void showKeptFire();

 private:
  bool HasWood = false;
  bool CanBurn = false;
  bool lit_ = false;  // the lighter has lit it: a room entered again shows it burning

  // A lighter in the fire area now, and whether it has lit the fire since the finger last
  // took it (a lighter not held is ready for its next bring).
  struct LighterIn {
    bm::Ref<bm::Collider> lighter;
    bool lit = false;
  };
  std::vector<LighterIn> lighters_;
  void light();
};

}  // namespace game
