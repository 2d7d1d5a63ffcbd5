// The garden tap by the well. A tap turns it on or off; while it runs, the watering can
// standing in its place under it fills, and water falling on the ground spreads a puddle
// that dries up again once the tap is off.
#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class WaterCan;

class WaterCanFill : public bm::Behaviour {
 public:
  bm::ObjectRef WaterCan;      // the watering can
  bm::ObjectRef CheckChildOf;  // the place under the tap
  bm::ObjectRef TapToPress;    // its box collider is the tap area; child 0 is the falling water
  bm::AnimationClipPtr TapOn, TapOff;
  bm::ObjectRef GroundSplash;
  bm::AudioClipPtr TapClick;

  static void declareFields(bm::Fields<WaterCanFill>& f);
  void onStart() override;
  void onUpdate() override;

  bool isOn() const { return isTurned; }

 private:
  game::WaterCan* can() const;
  // What stands under the tap is the can itself (a bucket there fills nothing).
  bool canUnderTap() const;
  void setFalling(bm::Vec3 s);

  bool hasChild = false;
  bm::Ref<bm::AudioSource> WaterRunning;
  bool isTurned = false;
};

}  // namespace game
