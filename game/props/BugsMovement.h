// A little bug crawling through the grass by itself, over and over.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class BugsMovement : public bm::Behaviour {
 public:
  float Speed = 2.2f;   // world units a second
  float targetX = 20;   // the world x it crawls to before it starts over

  static void declareFields(bm::Fields<BugsMovement>& f);
  void onStart() override;
};

}  // namespace game
