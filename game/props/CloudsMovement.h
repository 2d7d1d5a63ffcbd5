// A cloud drifting through the sky by itself, over and over.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class CloudsMovement : public bm::Behaviour {
 public:
  float Speed = 2.2f;     // world units a second
  float targetY = 11.2f;  // the world height it drifts to before it starts over

  static void declareFields(bm::Fields<CloudsMovement>& f);
  void onStart() override;
};

}  // namespace game
