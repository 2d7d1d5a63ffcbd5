// A jointed part of a machine moved by the finger (the head of the washroom desk lamp):
// the drag moves the target that the scene's IK chain follows, so the arm bends after the
// finger, and the part turns smoothly to face its focus point.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class HingeMachinesObjects : public bm::Behaviour {
 public:
  bm::ObjectRef IK_CCD;      // the target the IK chain follows
  bm::ObjectRef focusPoint;  // may be unset
  bm::AudioClipPtr PressSound;  // the creak of the joint when it is taken

  static void declareFields(bm::Fields<HingeMachinesObjects>& f);
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void onDisable() override;

 private:
  bm::Vec3 offset;
  bm::Vec3 curScreenPoint;
  bm::Vec3 curPosition;
  bool held_ = false;
};

}  // namespace game
