// A little bat asleep under the roof: a tap wakes it and it flutters about, squeaking, until the next tap lets it doze off again.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class Batscript : public bm::Behaviour {
 public:
  bm::ObjectRef Bat;  // carries the animation player of the flutter
  int batCount = 0;
  static void declareFields(bm::Fields<Batscript>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
