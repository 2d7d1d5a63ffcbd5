// A candle that lights with a tap and goes out with the next.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class CandleScript : public bm::Behaviour {
 public:
  bm::Sprite picture1;  // lit
  bm::Sprite piture2;   // unlit
  bm::ObjectRef forChamgeObj;
  int count = 0;
  static void declareFields(bm::Fields<CandleScript>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
