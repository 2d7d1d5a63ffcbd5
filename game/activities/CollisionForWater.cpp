// CollisionForWater: the spout meeting the soil.
#include "game/activities/CollisionForWater.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/MudDigging.h"
#include "game/activities/WaterCan.h"

namespace game {

void CollisionForWater::declareFields(bm::Fields<CollisionForWater>& f) {
  f.field("isTriggered", &CollisionForWater::isTriggered).field("WC", &CollisionForWater::WC);
}

void CollisionForWater::onTriggerEnter(bm::Collider& other) {
  if (!other.obj().compareTag("MudArea") || !obj().activeInHierarchy() || isTriggered) return;
  if (auto* wc = WC.get()) wc->WaterPlant();
  isTriggered = true;
}

void CollisionForWater::onTriggerStay(bm::Collider& other) {
  if (!other.obj().compareTag("MudArea") || !isTriggered) return;
  auto* wc = WC.get();
  if (!wc || !wc->IsEmpty) return;
  if (auto* mud = other.obj().getComponent<MudDigging>()) mud->FlowerGrowing();
}

// Only the soil leaving ends the pour: the spout also crosses floor strips and shelves
// while it is carried, and one of those leaving must not stop water falling on a patch.
void CollisionForWater::onTriggerExit(bm::Collider& other) {
  if (!other.obj().compareTag("MudArea")) return;
  if (auto* wc = WC.get()) wc->StopWatering();
  isTriggered = false;
}

}  // namespace game
