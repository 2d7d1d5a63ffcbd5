// A jack-o'-lantern whose eyes light up with a tap and go dark with the next.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class PumpkinObjScript : public bm::Behaviour {
 public:
  bm::Sprite picture1;  // eyes lit
  bm::Sprite piture2;   // eyes dark
  bm::ObjectRef forChamgeObj;
  int count = 0;
  static void declareFields(bm::Fields<PumpkinObjScript>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
