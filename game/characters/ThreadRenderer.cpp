// Drawing the thread through its points.
#include "game/characters/ThreadRenderer.h"

#include "engine/core/SceneObject.h"

namespace game {

void ThreadRenderer::declareFields(bm::Fields<ThreadRenderer>& f) {
  f.field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints);
}

void ThreadRenderer::onStart() {
  myThreadRenderer = getComponent<bm::LineRenderer>();
  // The count is fixed here: points added later are not drawn, and the list must not become
  // shorter, since redraw indexes it up to this length.
  length = static_cast<int>(arrayOfThreadPoints.size());
  if (auto* l = myThreadRenderer.get()) l->positions.resize(static_cast<size_t>(length));
  redraw();
}

void ThreadRenderer::onLateUpdate() { redraw(); }

void ThreadRenderer::redraw() {
  auto* l = myThreadRenderer.get();
  if (!l) return;
  for (int i = 0; i < length; ++i)
    if (auto* p = arrayOfThreadPoints[static_cast<size_t>(i)].get()) l->setPosition(i, p->position());
}

}  // namespace game
