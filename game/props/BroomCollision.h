// The broom: swept over a puddle, it dries the puddle a little on every physics step; 20 s
// after the puddle has gone it comes back.
#pragma once
#include "engine/core/Fields.h"
#include "game/props/CleaningRows.h"

namespace game {

class BroomCollision : public CleaningTool {
 public:
  BroomCollision();
  static void declareFields(bm::Fields<BroomCollision>& f);

  // The puddles coming back.
  void Water();
  void Waters();
};

}  // namespace game
