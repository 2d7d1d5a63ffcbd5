// The manor's window that opens when tapped: the pane swings open with a clink and a breeze,
// four pairs of eyes light up in the dark one after another, then a flock of little bats
// flutters out squeaking. A second tap puts the eyes out again and shuts the window.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class BatsWindow : public bm::Behaviour {
 public:
  bm::Sprite openWindow;
  bm::Sprite closewindow;
  bm::ObjectRef eye1, eye2, eye3, eye4;
  int countBats = 0;  // 0 shut, 1 open
  bm::Ref<bm::ParticleSystem> batsParticle;

  static void declareFields(bm::Fields<BatsWindow>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
