// A light that keeps changing colour, like the party lights strung across the hall.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace game {

class DacingLights : public bm::Behaviour {
 public:
  std::vector<bm::Color> ColorToChange;

  static void declareFields(bm::Fields<DacingLights>& f);
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  void pickColour();
  void startColours();
  bm::Routine colours();
  std::vector<bm::RoutineId> running_;
};

}  // namespace game
