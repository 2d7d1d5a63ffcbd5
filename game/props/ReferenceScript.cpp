// Showing a patch again.
#include "game/props/ReferenceScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/props/CleaningRows.h"
#include "game/world/Interactable.h"

namespace game {

// Keeps the strength of the room's six patches and brings back those rubbed away. A patch's only
// state is its sprite's alpha, which strengthOf and setStrength read and write for the kept
// properties. After a restore, bringBackCleanedPatches schedules a delayed return for each patch
// whose alpha is below 0. restorePatch does the showing, and refuses while itemStandsOn finds an
// item there.
void ReferenceScript::declareFields(bm::Fields<ReferenceScript>& f) {
  f.field("Water1", &ReferenceScript::Water1)
      .field("Water2", &ReferenceScript::Water2)
      .field("DustParticle1", &ReferenceScript::DustParticle1)
      .field("DustParticle2", &ReferenceScript::DustParticle2)
      .field("DustEffect1", &ReferenceScript::DustEffect1)
      .field("DustEffect2", &ReferenceScript::DustEffect2)
      // How strong each patch is (rubbed away below 0); a patch left rubbed away comes back
      // as long after the room is entered again as after a rub.
      .keptProperty<float>("Water1Strength", [](const ReferenceScript& r) { return strengthOf(r.Water1); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.Water1, a); })
      .keptProperty<float>("Water2Strength", [](const ReferenceScript& r) { return strengthOf(r.Water2); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.Water2, a); })
      .keptProperty<float>("DustParticle1Strength", [](const ReferenceScript& r) { return strengthOf(r.DustParticle1); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.DustParticle1, a); })
      .keptProperty<float>("DustParticle2Strength", [](const ReferenceScript& r) { return strengthOf(r.DustParticle2); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.DustParticle2, a); })
      .keptProperty<float>("DustEffect1Strength", [](const ReferenceScript& r) { return strengthOf(r.DustEffect1); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.DustEffect1, a); })
      .keptProperty<float>("DustEffect2Strength", [](const ReferenceScript& r) { return strengthOf(r.DustEffect2); },
                           [](ReferenceScript& r, const float& a) { setStrength(r.DustEffect2, a); })
      .afterRestore(&ReferenceScript::bringBackCleanedPatches);
}

// A missing patch or one without a sprite reports full strength, so it is never kept as rubbed
// away.
float ReferenceScript::strengthOf(const bm::ObjectRef& patch) {
  auto* sr = patch ? patch->getComponent<bm::SpriteRenderer>() : nullptr;
  return sr ? sr->color.a : 1.0f;
}

void ReferenceScript::setStrength(const bm::ObjectRef& patch, float alpha) {
  if (auto* sr = patch ? patch->getComponent<bm::SpriteRenderer>() : nullptr) sr->color.a = alpha;
}

void ReferenceScript::bringBackCleanedPatches() {
  using Field = bm::ObjectRef ReferenceScript::*;
  for (Field field : {&ReferenceScript::Water1, &ReferenceScript::Water2, &ReferenceScript::DustParticle1,
                      &ReferenceScript::DustParticle2, &ReferenceScript::DustEffect1, &ReferenceScript::DustEffect2}) {
    auto* o = (this->*field).get();
    auto* sr = o ? o->getComponent<bm::SpriteRenderer>() : nullptr;
    // Only a negative alpha counts as gone. A patch left at 0.4 stays half rubbed and gets no
    // timer, while one at -0.01 is scheduled.
    if (!sr || sr->color.a >= 0) continue;
    bm::Ref<ReferenceScript> self(this);
    // The member pointer is captured, not the patch, so the patch is looked up when the time
    // comes. Each patch has its own timer and they don't wait for each other.
    bm::routines().invoke(this, props::kPatchComesBackAfter, [self, field] {
      if (auto* me = self.get()) props::restoreRow(*me, self, field);
    });
  }
}

bool ReferenceScript::itemStandsOn(bm::SceneObject& patch) {
  auto* c = patch.getComponent<bm::Collider>();
  // A patch without an active collider has no area to test, so it counts as clear and may come
  // back.
  if (!c || !c->isActiveAndEnabled()) return false;
  // Only solid colliders on an object with an Interactable block the return; trigger areas and
  // plain scenery don't.
  for (auto* other : bm::physics().overlapCollider(*c))
    if (auto* it = other->object()->getComponent<Interactable>(); it && !other->isTrigger) return true;
  return false;
}

bool ReferenceScript::restorePatch(const bm::ObjectRef& patch) {
  auto* o = patch.get();
  // True here means there is nothing left to wait for, so a caller that retries on false doesn't
  // keep trying for a patch that no longer exists.
  if (!o) return true;
  if (itemStandsOn(*o)) return false;
  // Resets the whole colour, not only the alpha, so any tint is lost and the patch jumps from
  // below 0 to 1 without a fade.
  if (auto* sr = o->getComponent<bm::SpriteRenderer>()) sr->color = bm::Color{1, 1, 1, 1};
  return true;
}

}  // namespace game
