// A candle that lights with a tap and goes out with the next.
#pragma once
#include "engine/core/Fields.h"
#include "game/props/TapToggleProp.h"

namespace game {

class CandleScript : public TapToggleProp {
 public:
  CandleScript();
  static void declareFields(bm::Fields<CandleScript>& f);
};

}  // namespace game
