// What the pumpkin, the television and the candle share: a tap that switches a picture on
// (picture1, count 1) and the next that switches it off (piture2, count 0), each with its
// diagnostic line and its effect. A prop adds what happens besides (the television's
// murmur, which also decides when it counts as on).
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class SoundManager;

class TapToggleProp : public bm::Behaviour {
 public:
  bm::Sprite picture1;  // on
  bm::Sprite piture2;   // off
  bm::ObjectRef forChamgeObj;
  int count = 0;

  static void declareFields(bm::Fields<TapToggleProp>& f);
  void onPointerDown() override;
  void onPointerUp() override;

 protected:
  struct Look {
    const char* onLine;
    const char* offLine;
    bm::AudioClipPtr SoundManager::*onSound;
    bm::AudioClipPtr SoundManager::*offSound;
  };
  explicit TapToggleProp(Look look) : look_(look) {}
  // After the "on" picture shows; by default the prop counts as on at once.
  virtual void switchedOn() { count = 1; }
  // Before the "off" picture shows.
  virtual void switchingOff() {}

 private:
  Look look_;
};

}  // namespace game
