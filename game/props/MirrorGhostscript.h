// The dressing table's mirror: a tap and a shy ghost smiles out of it, the next and it fades away.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class MirrorGhostscript : public bm::Behaviour {
 public:
  bm::ObjectRef mirrorGhost;
  int countMirror = 0;
  static void declareFields(bm::Fields<MirrorGhostscript>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
