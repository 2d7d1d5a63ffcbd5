// The broom's rows: the two puddles.
#include "game/props/BroomCollision.h"

namespace game {
namespace {
// Ties each puddle's object name to its ReferenceScript field; the inherited tool does the rubbing
// with these rows, and the two methods below bring a puddle back through the same fields.
const props::CleaningRow kRows[] = {
    {"GroundWater1", "Collision: GroundWater1  ", "Collision1 ", &ReferenceScript::Water1},
    {"GroundWater2", "Collision: GroundWater2  ", "Collision2 ", &ReferenceScript::Water2},
};
}  // namespace

// The 2 is the number of rows searched, so it must grow with kRows.
BroomCollision::BroomCollision() : CleaningTool(kRows, 2) {}

void BroomCollision::declareFields(bm::Fields<BroomCollision>& f) {
  f.inherit<CleaningTool>()
      .method("Water", &BroomCollision::Water)
      .method("Waters", &BroomCollision::Waters);
}

void BroomCollision::Water() { restore(&ReferenceScript::Water1); }
void BroomCollision::Waters() { restore(&ReferenceScript::Water2); }

}  // namespace game
