// Lifting the threads. Nothing puts them back: once lifted they stay on top.
#include "game/characters/ThreadHandler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"

namespace game {

void ThreadHandler::declareFields(bm::Fields<ThreadHandler>&) {}

void ThreadHandler::onPointerDown() {
  for (auto* o : bm::world().findAllWithTag("Thread"))
    if (auto* l = o->getComponent<bm::LineRenderer>()) l->sortingLayerName = "Drag_Layer";
}

}  // namespace game
