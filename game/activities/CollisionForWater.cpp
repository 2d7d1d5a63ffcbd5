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

void CollisionForWater::forgetGone() {
  std::erase_if(under_, [](const bm::Ref<bm::Collider>& c) { return !c.get(); });
}

void CollisionForWater::onTriggerEnter(bm::Collider& other) {
  if (!other.obj().compareTag("MudArea") || !obj().activeInHierarchy()) return;
  forgetGone();
  for (const auto& c : under_)
    if (c.get() == &other) return;
  under_.emplace_back(&other);
  // Already over another patch: the can is tilted or tilting, and it pours on on this one.
  if (isTriggered) return;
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
// while it is carried, and one of those leaving must not stop water falling on a patch;
// nor does one patch left while the spout is still over the next.
void CollisionForWater::onTriggerExit(bm::Collider& other) {
  if (!other.obj().compareTag("MudArea")) return;
  std::erase_if(under_, [&other](const bm::Ref<bm::Collider>& c) { return !c.get() || c.get() == &other; });
  if (!under_.empty()) return;
  if (auto* wc = WC.get()) wc->StopWatering();
  isTriggered = false;
}

}  // namespace game
