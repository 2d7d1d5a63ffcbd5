// The old ghost's portrait: one tap and the whole ghost family shows up, one after another, in puffs of lilac smoke. It happens once a visit.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class AllGhostApperScript : public bm::Behaviour {
 public:
  bm::ObjectRef Ghost1, Ghost2, Ghost3, Ghost4, Ghost5, blackSmoke1, blackSmoke2;
  bool Stop = false;  // the show has run
  static void declareFields(bm::Fields<AllGhostApperScript>& f);
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
