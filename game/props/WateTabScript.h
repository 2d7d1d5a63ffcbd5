// A tap's knob: a tap turns it a quarter turn, the water runs and the basin (or the tub)
// fills up; the next tap turns it back and the water stops. The filled water stays.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/props/WashRoomRefernce.h"

namespace game {

class WateTabScript : public bm::Behaviour {
 public:
  bm::Ref<WashRoomRefernce> reference;  // the room's own one is taken at start
  int countEllipse1 = 0, countEllipse2 = 0, countEllipse3 = 0;  // 0 closed, 1 open

  static void declareFields(bm::Fields<WateTabScript>& f);
  void onStart() override;
  void onPointerDown() override;
};

}  // namespace game
