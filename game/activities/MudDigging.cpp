// MudDigging: one step of growth while water falls on covered seeds.
#include "game/activities/MudDigging.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/core/PlayMoments.h"

namespace game {

// Grows one flower by raising its local scale once the patch is ready, and announces it when it is
// full grown. The scale itself is the progress, with no counter beside it, so it is kept together
// with the three stage flags. Those flags are set from outside: the shovel sets isDigged and
// isReady, the seed bag sets isSeeded.
void MudDigging::declareFields(bm::Fields<MudDigging>& f) {
  f.field("isDigged", &MudDigging::isDigged)
      .field("isSeeded", &MudDigging::isSeeded)
      .field("isReady", &MudDigging::isReady)
      .field("DigArea", &MudDigging::DigArea)
      .field("SeedArea", &MudDigging::SeedArea)
      .field("AfterDigArea", &MudDigging::AfterDigArea)
      .field("Flower", &MudDigging::Flower)
      .field("FlowerImage", &MudDigging::FlowerImage)
      .field("GrownSound", &MudDigging::GrownSound)
      // The patch's stage, and how far its flower has grown (the flower's picture is its own).
      .keep({"isDigged", "isSeeded", "isReady"})
      .keptProperty<bm::Vec3>(
          "flowerScale", [](const MudDigging& m) { return m.Flower ? m.Flower->localScale() : bm::Vec3{}; },
          [](MudDigging& m, const bm::Vec3& s) {
            if (auto* f = m.Flower.get()) f->setLocalScale(s);
          });
}

bool MudDigging::isGrown() const {
  auto* f = Flower.get();
  return f && f->localScale().x >= 1;
}

void MudDigging::FlowerGrowing() {
  auto* f = Flower.get();
  if (!isReady || !f) return;
  bm::Vec3 s = f->localScale();
  // A grown flower stops here, so the chime and activityDone come only from the call that carries
  // x to 1. Starting at 0, with one call a frame and kGrowth 0.1, that takes about 10 seconds.
  if (s.x >= 1) return;
  const float step = kGrowth * bm::gameTime().deltaTime();
  s.x += step;
  s.y += step;
  s.z = 1;
  f->setLocalScale(s);
  if (s.x >= 1) {
    playEffect(GrownSound);
    PlayMoments::activityDone(f->position(), ActivityDone::flowerGrown);
  }
}

}  // namespace game
