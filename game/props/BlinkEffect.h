// A sprite that blinks on and off at random moments: eyes peeping from a dark corner, stars
// twinkling in the sky. It stops while its object is inactive and starts again with it.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/routine/Routine.h"

namespace game {

class BlinkEffect : public bm::Behaviour {
 public:
  static void declareFields(bm::Fields<BlinkEffect>& f);
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  bm::Routine blink();
  void startBlink();
  float time = 0;  // the last wait drawn, seconds
  std::vector<bm::RoutineId> running_;
};

}  // namespace game
