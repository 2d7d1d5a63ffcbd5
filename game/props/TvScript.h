// The old television: a tap switches it on with a pop and a picture, and after a moment it starts murmuring a cartoon; the next tap switches it off.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include <vector>

namespace game {

class TvScript : public bm::Behaviour {
 public:
  bm::Sprite picture1;  // screen on
  bm::Sprite piture2;   // screen off
  bm::ObjectRef forChamgeObj;
  int count = 0;
  static void declareFields(bm::Fields<TvScript>& f);
  void onPointerDown() override;
  // A room put back with the TV on.
  void showKeptState();
  void onPointerUp() override;

 private:
  // Murmurs waiting to start after a switch-on; a switch-off cancels them, so the set never
  // murmurs while its screen is dark.
  std::vector<bm::RoutineId> pendingMurmur_;
};

}  // namespace game
