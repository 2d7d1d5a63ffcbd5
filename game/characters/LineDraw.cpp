// The two-point line.
#include "game/characters/LineDraw.h"

#include "engine/core/SceneObject.h"

namespace game {

void LineDraw::declareFields(bm::Fields<LineDraw>& f) {
  f.field("line", &LineDraw::line).field("StartingPoint", &LineDraw::StartingPoint).field("EndingPoint", &LineDraw::EndingPoint);
}

void LineDraw::onStart() {
  auto* l = line.get();
  if (!l) return;
  // Makes room for indices 0 and 1 before they are written; a longer line keeps its further
  // points.
  if (l->positions.size() < 2) l->positions.resize(2);
  if (auto* s = StartingPoint.get()) l->setPosition(0, s->position());
  // Sets the end at once, so the line is complete before its first late update.
  onLateUpdate();
}

void LineDraw::onLateUpdate() {
  auto* l = line.get();
  if (!l) return;
  if (auto* e = EndingPoint.get()) l->setPosition(1, e->position());
}

}  // namespace game
