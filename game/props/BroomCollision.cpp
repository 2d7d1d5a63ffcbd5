// The broom's rows: the two puddles.
#include "game/props/BroomCollision.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/props/CleaningRows.h"

namespace game {
namespace {
// Lets a tool rub out two water patches, with the fading and the timed return left to the shared
// cleaning code. Trigger and collision contacts both feed rub, which looks up the touched object's
// name in this table.
const props::CleaningRow kRows[] = {
    {"GroundWater1", "Collision: GroundWater1  ", "Collision1 ", &ReferenceScript::Water1},
    {"GroundWater2", "Collision: GroundWater2  ", "Collision2 ", &ReferenceScript::Water2},
};
}  // namespace

void BroomCollision::declareFields(bm::Fields<BroomCollision>& f) {
  f.field("forReference", &BroomCollision::forReference)
      .method("Water", &BroomCollision::Water)
      .method("Waters", &BroomCollision::Waters);
}

void BroomCollision::onStart() {
  // If none is found, the reference keeps the value it already had.
  if (auto* r = bm::world().findObjectOfType<ReferenceScript>()) forReference = r;
}

// The 2 is the length of kRows and must grow with it, or a new row would never be looked at.
void BroomCollision::rub(bm::Collider& other) { props::rubPatch(*this, forReference, kRows, 2, other); }
void BroomCollision::onTriggerStay(bm::Collider& other) { rub(other); }
void BroomCollision::onCollisionStay(bm::Collider& other) { rub(other); }

void BroomCollision::Water() { props::restoreRow(*this, forReference, &ReferenceScript::Water1); }
void BroomCollision::Waters() { props::restoreRow(*this, forReference, &ReferenceScript::Water2); }

}  // namespace game
