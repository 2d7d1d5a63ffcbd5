// A jack-o'-lantern whose eyes light up with a tap and go dark with the next.
#pragma once
#include "engine/core/Fields.h"
#include "game/props/TapToggleProp.h"

namespace game {

class PumpkinObjScript : public TapToggleProp {
 public:
  PumpkinObjScript();
  static void declareFields(bm::Fields<PumpkinObjScript>& f);
};

}  // namespace game
