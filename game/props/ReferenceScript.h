// The room's dust patches and puddles, found by the mop and the broom. A patch fades while a
// tool rubs it and comes back later; it never comes back under a thing standing on it, so a
// child never has to lift a toy to find the dirt (it waits until the spot is clear).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class ReferenceScript : public bm::Behaviour {
 public:
  bm::ObjectRef Water1, Water2;                      // puddles
  bm::ObjectRef DustParticle1, DustParticle2;        // dust patches
  bm::ObjectRef DustEffect1, DustEffect2;

  static void declareFields(bm::Fields<ReferenceScript>& f);
  // A room put back with patches rubbed away: each comes back later, as after a rub.
  void bringBackCleanedPatches();
  // A patch's alpha: 1 as laid out, below 0 once rubbed away.
  static float strengthOf(const bm::ObjectRef& patch);
  static void setStrength(const bm::ObjectRef& patch, float alpha);

  // Shows the patch again at full strength, unless an item stands on it; then returns false
  // and leaves it hidden.
  static bool restorePatch(const bm::ObjectRef& patch);
  // True when an item's collider overlaps the patch's.
  static bool itemStandsOn(bm::SceneObject& patch);
};

}  // namespace game
