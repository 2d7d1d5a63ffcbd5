// Rubbing a patch and bringing it back, and the cleaning tool's body.
#include "game/props/CleaningRows.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/core/PlayMoments.h"

namespace game::props {
namespace {
constexpr float kComeBackAfter = kPatchComesBackAfter;
constexpr float kTryAgainAfter = 2.0f;  // a spot with a toy on it is looked at again this often

// Every puddle and dust patch of the room rubbed away (a patch is gone below alpha 0).
bool allPatchesGone(const bm::Ref<ReferenceScript>& ref) {
  auto* r = ref.get();
  if (!r) return false;
  for (const bm::ObjectRef* patch : {&r->Water1, &r->Water2, &r->DustParticle1, &r->DustParticle2}) {
    auto* o = patch->get();
    if (!o || !o->activeInHierarchy()) continue;
    auto* sr = o->getComponent<bm::SpriteRenderer>();
    if (sr && sr->color.a >= 0) return false;
  }
  return true;
}
}  // namespace

void rubPatch(bm::Component& tool, const bm::Ref<ReferenceScript>& ref, const CleaningRow* rows, int count,
              bm::Collider& other) {
  bm::logDebug("Collision ");
  const std::string& name = other.object()->name();
  const CleaningRow* row = nullptr;
  for (int i = 0; i < count; ++i)
    if (rows[i].touchedName == name) row = &rows[i];
  if (!row) return;
  bm::logDebug(row->firstLine);
  auto* sr = other.object()->getComponent<bm::SpriteRenderer>();
  if (!sr) return;
  if (sr->color.a >= 0) {
    bm::logDebug(row->secondLine);
    // Alpha is let go below 0 (drawn as clear) so "gone" is a state of its own.
    sr->color.a -= 0.01f;
    if (sr->color.a < 0 && allPatchesGone(ref)) PlayMoments::activityDone(other.object()->position(), ActivityDone::dustCleaned);
  } else {
    bm::Ref<bm::Component> self(&tool);
    auto field = row->restores;
    bm::routines().invoke(&tool, kComeBackAfter, [self, ref, field] {
      if (auto* t = self.get()) restoreRow(*t, ref, field);
    });
  }
}

void restoreRow(bm::Component& tool, const bm::Ref<ReferenceScript>& ref, bm::ObjectRef ReferenceScript::*field) {
  auto* r = ref.get();
  if (!r) return;
  if (ReferenceScript::restorePatch(r->*field)) return;
  bm::Ref<bm::Component> self(&tool);
  bm::routines().invoke(&tool, kTryAgainAfter, [self, ref, field] {
    if (auto* t = self.get()) restoreRow(*t, ref, field);
  });
}

}  // namespace game::props

namespace game {

void CleaningTool::declareFields(bm::Fields<CleaningTool>& f) { f.field("forReference", &CleaningTool::forReference); }

void CleaningTool::onStart() {
  if (auto* r = bm::world().findObjectOfType<ReferenceScript>()) forReference = r;
}

void CleaningTool::onTriggerStay(bm::Collider& other) { props::rubPatch(*this, forReference, rows_, count_, other); }
void CleaningTool::onCollisionStay(bm::Collider& other) { props::rubPatch(*this, forReference, rows_, count_, other); }

}  // namespace game
