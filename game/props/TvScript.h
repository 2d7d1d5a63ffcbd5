// The old television: a tap switches it on with a pop and a picture, and after a moment it starts murmuring a cartoon; the next tap switches it off.
#pragma once
#include <vector>

#include "engine/core/Fields.h"
#include "engine/routine/Routine.h"
#include "game/props/TapToggleProp.h"

namespace game {

class TvScript : public TapToggleProp {
 public:
  TvScript();
  static void declareFields(bm::Fields<TvScript>& f);
  // A room put back with the TV on.
  void showKeptState();

 protected:
  void switchedOn() override;
  void switchingOff() override;

 private:
  // Murmurs waiting to start after a switch-on; a switch-off cancels them, so the set never
  // murmurs while its screen is dark.
  std::vector<bm::RoutineId> pendingMurmur_;
};

}  // namespace game
