// The mop's rows: the four dust patches.
#include "game/props/MopCollision.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/props/CleaningRows.h"

namespace game {
namespace {
// Ties a rubbing tool to four patches that a ReferenceScript holds. Contact callbacks go through
// rub to props::rubPatch with this table, and the four Dust methods hand the matching patch to
// props::restoreRow. The component keeps no fade state of its own and passes itself and
// forReference along. Each row pairs a name and two texts with the ReferenceScript member they
// belong to.
const props::CleaningRow kRows[] = {
    {"DustParticle1", "Collision: DustParticle1  ", "Collision1 ", &ReferenceScript::DustParticle1},
    {"DustParticle2", "Collision: DustParticle2  ", "Collision2 ", &ReferenceScript::DustParticle2},
    {"DustEffect1", "Collision: DustEffect1  ", "Collision2 ", &ReferenceScript::DustEffect1},
    {"DustEffect2", "Collision: DustEffect2  ", "Collision2 ", &ReferenceScript::DustEffect2},
};
}  // namespace

void MopCollision::declareFields(bm::Fields<MopCollision>& f) {
  f.field("forReference", &MopCollision::forReference)
      .method("DustP1", &MopCollision::DustP1)
      .method("DustP2", &MopCollision::DustP2)
      .method("DustE1", &MopCollision::DustE1)
      .method("DustE2", &MopCollision::DustE2);
}

void MopCollision::onStart() {
  // One found in the world replaces whatever the field held; if none is found, the field keeps its
  // value.
  if (auto* r = bm::world().findObjectOfType<ReferenceScript>()) forReference = r;
}

// The 4 is the number of rows in kRows and must change together with the table.
void MopCollision::rub(bm::Collider& other) { props::rubPatch(*this, forReference, kRows, 4, other); }
// Trigger and solid contacts are handled alike, so both kinds of contact lead to the same rubbing.
void MopCollision::onTriggerStay(bm::Collider& other) { rub(other); }
void MopCollision::onCollisionStay(bm::Collider& other) { rub(other); }

void MopCollision::DustP1() { props::restoreRow(*this, forReference, &ReferenceScript::DustParticle1); }
void MopCollision::DustP2() { props::restoreRow(*this, forReference, &ReferenceScript::DustParticle2); }
void MopCollision::DustE1() { props::restoreRow(*this, forReference, &ReferenceScript::DustEffect1); }
void MopCollision::DustE2() { props::restoreRow(*this, forReference, &ReferenceScript::DustEffect2); }

}  // namespace game
