// The bubble machine: it blows bubbles all the time, and a coloured thing put into it
// (blue, red, purple or green) turns the bubbles that follow that colour.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ForBublleMachine : public bm::Behaviour {
 public:
  bm::Ref<bm::ParticleSystem> myBubbles;
  bm::Color BlueColor, RedColor, PurpleColor, GreenColor;
  bm::AudioClipPtr ColourSound;  // a bubbly burble when the colour changes

  static void declareFields(bm::Fields<ForBublleMachine>& f);
  void onTriggerEnter(bm::Collider& other) override;
};

}  // namespace game
