// The mop: rubbed over a dust patch, it wipes the patch away a little on every physics step;
// 20 s after the patch has gone it comes back, so there is always something to clean.
#pragma once
#include "engine/core/Fields.h"
#include "game/props/CleaningRows.h"

namespace game {

class MopCollision : public CleaningTool {
 public:
  MopCollision();
  static void declareFields(bm::Fields<MopCollision>& f);

  // The patches coming back.
  void DustP1();
  void DustP2();
  void DustE1();
  void DustE2();
};

}  // namespace game
