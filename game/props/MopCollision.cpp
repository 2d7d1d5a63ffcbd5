// The mop's rows: the four dust patches.
#include "game/props/MopCollision.h"

namespace game {
namespace {
// Supplies the mop's data: each row ties a touched object's name and log lines to the
// ReferenceScript member holding that patch, and the methods registered below pass the same
// members to the base class's restore.
const props::CleaningRow kRows[] = {
    {"DustParticle1", "Collision: DustParticle1  ", "Collision1 ", &ReferenceScript::DustParticle1},
    {"DustParticle2", "Collision: DustParticle2  ", "Collision2 ", &ReferenceScript::DustParticle2},
    {"DustEffect1", "Collision: DustEffect1  ", "Collision2 ", &ReferenceScript::DustEffect1},
    {"DustEffect2", "Collision: DustEffect2  ", "Collision2 ", &ReferenceScript::DustEffect2},
};
}  // namespace

// The base keeps only the pointer and the count, so the table must be static and the 4 must change
// with the number of rows.
MopCollision::MopCollision() : CleaningTool(kRows, 4) {}

void MopCollision::declareFields(bm::Fields<MopCollision>& f) {
  f.inherit<CleaningTool>()
      .method("DustP1", &MopCollision::DustP1)
      .method("DustP2", &MopCollision::DustP2)
      .method("DustE1", &MopCollision::DustE1)
      .method("DustE2", &MopCollision::DustE2);
}

void MopCollision::DustP1() { restore(&ReferenceScript::DustParticle1); }
void MopCollision::DustP2() { restore(&ReferenceScript::DustParticle2); }
void MopCollision::DustE1() { restore(&ReferenceScript::DustEffect1); }
void MopCollision::DustE2() { restore(&ReferenceScript::DustEffect2); }

}  // namespace game
