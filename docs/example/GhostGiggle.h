// An example behaviour (docs/example-behaviour.md): a ghost that giggles and bobs when a
// child taps it. It is compiled and played by tests/game/ExampleBehaviourTest.cpp, so what
// the page shows keeps working.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace example {

// A behaviour is a component with hooks; the engine calls them in a fixed order each frame
// (engine/core/Engine.h). This one needs only the press notification: its object carries a
// collider, and the physics pass tells the object drawn in front under a press.
class GhostGiggle : public bm::Behaviour {
 public:
  // ---- authored settings: public fields, declared once below ----
  bm::AudioClipPtr giggle;                  // named in the scene file by its sound name
  float bobHeight = 0.3f;                   // world units
  bm::Ref<bm::AudioSource> voice;           // a channel on an object, by path

  // One declaration serves the scene loader, the content checker, probes and copies.
  static void declareFields(bm::Fields<GhostGiggle>& f) {
    f.field("giggle", &GhostGiggle::giggle).field("bobHeight", &GhostGiggle::bobHeight).field("voice", &GhostGiggle::voice);
  }

  int timesTapped() const { return taps_; }

  void onStart() override { restY_ = obj().localPosition().y; }

  void onPointerDown() override {
    ++taps_;
    // Everything that looks alive answers with movement and sound. A bob already running is
    // replaced, so quick taps never leave the ghost drifting upwards.
    bm::tweens().kill(&obj());
    obj().setLocalPosition({obj().localPosition().x, restY_, obj().localPosition().z});
    bm::tweens().moveLocalY(&obj(), restY_ + bobHeight, 0.15f).setLoops(2, bm::LoopType::Yoyo);
    // Optional references are tested before use: a scene may leave them out.
    if (auto* v = voice.get(); v && giggle) v->playOneShot(giggle);
  }

 private:
  float restY_ = 0;  // run-time state stays private and is not authored
  int taps_ = 0;
};

}  // namespace example
