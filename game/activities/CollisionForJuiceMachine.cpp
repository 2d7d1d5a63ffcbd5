// CollisionForJuiceMachine: what a glass under the spout does to the jug and the glass.
#include "game/activities/CollisionForJuiceMachine.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/JucierMachine.h"

namespace game {

void CollisionForJuiceMachine::declareFields(bm::Fields<CollisionForJuiceMachine>& f) {
  f.field("JM", &CollisionForJuiceMachine::JM);
}

void CollisionForJuiceMachine::onTriggerEnter(bm::Collider& other) {
  if (!other.obj().compareTag("Glass")) return;
  auto* jm = JM.get();
  auto* glass = other.obj().getComponent<FillingGlass>();
  // A missing jug or glass is tested first, because the later conditions read through both
  // pointers.
  if (!jm || !glass || !obj().activeInHierarchy() || jm->isEmpty || glass->isFilled) return;
  const int k = jm->setLayer;
  // With four pictures, setLayer 0 to 3 picks one; any other index leaves the glass its old
  // sprite, and the stream starts all the same.
  if (auto* layer = glass->MyFillingLayer.get())
    if (k >= 0 && k < static_cast<int>(jm->jucieGlassLayerimages.size()))
      layer->sprite = jm->jucieGlassLayerimages[static_cast<size_t>(k)];
  jm->StartFilling();
}

void CollisionForJuiceMachine::onTriggerStay(bm::Collider& other) {
  if (!other.obj().compareTag("Glass")) return;
  auto* jm = JM.get();
  auto* glass = other.obj().getComponent<FillingGlass>();
  if (!jm || !glass) return;
  // Tested before the step, so a glass already full or a jug already dry gets no further one.
  if (jm->isEmpty || glass->isFilled) {
    jm->StopFilling();
    return;
  }
  // Both run in the same stay call, so the glass and the jug advance together.
  glass->FillMe();
  jm->EmptyMe();
}

void CollisionForJuiceMachine::onTriggerExit(bm::Collider& other) {
  if (!other.obj().compareTag("Glass")) return;
  if (auto* jm = JM.get()) jm->StopFilling();
}

}  // namespace game
