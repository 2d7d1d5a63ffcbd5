// Showing a patch again.
#include "game/props/ReferenceScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/Interactable.h"

namespace game {

// Holds the references to a room's patches and decides whether a patch may be shown again.
// restorePatch asks itemStandsOn first and resets the colour only when the spot is clear; both
// work on the patch passed in, not on the fields.
void ReferenceScript::declareFields(bm::Fields<ReferenceScript>& f) {
  f.field("Water1", &ReferenceScript::Water1)
      .field("Water2", &ReferenceScript::Water2)
      .field("DustParticle1", &ReferenceScript::DustParticle1)
      .field("DustParticle2", &ReferenceScript::DustParticle2)
      .field("DustEffect1", &ReferenceScript::DustEffect1)
      .field("DustEffect2", &ReferenceScript::DustEffect2);
}

bool ReferenceScript::itemStandsOn(bm::SceneObject& patch) {
  auto* c = patch.getComponent<bm::Collider>();
  // With no active collider there is nothing to test, so the patch counts as clear.
  if (!c || !c->isActiveAndEnabled()) return false;
  // An Interactable blocks the patch only through a solid collider; its triggers are passed over.
  for (auto* other : bm::physics().overlapCollider(*c))
    if (auto* it = other->object()->getComponent<Interactable>(); it && !other->isTrigger) return true;
  return false;
}

bool ReferenceScript::restorePatch(const bm::ObjectRef& patch) {
  auto* o = patch.get();
  // A missing patch counts as done, since false tells the caller that the patch is still blocked.
  if (!o) return true;
  if (itemStandsOn(*o)) return false;
  if (auto* sr = o->getComponent<bm::SpriteRenderer>()) sr->color = bm::Color{1, 1, 1, 1};
  return true;
}

}  // namespace game
