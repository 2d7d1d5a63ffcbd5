// The colour routine: a new random colour every half to whole second.
#include "game/props/DacingLights.h"

#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void DacingLights::declareFields(bm::Fields<DacingLights>& f) { f.field("ColorToChange", &DacingLights::ColorToChange); }

void DacingLights::pickColour() {
  if (ColorToChange.empty()) return;
  auto* sr = getComponent<bm::SpriteRenderer>();
  if (!sr) return;
  sr->color = ColorToChange[static_cast<size_t>(bm::device().randomRange(0, static_cast<int>(ColorToChange.size())))];
}

void DacingLights::onEnable() {
  pickColour();
  startColours();
}
void DacingLights::onStart() {
  pickColour();
  startColours();
}

void DacingLights::onDisable() {
  for (auto id : running_) bm::routines().stop(id);
  running_.clear();
}

void DacingLights::startColours() {
  std::vector<bm::RoutineId> live;
  for (auto id : running_)
    if (bm::routines().isRunning(id)) live.push_back(id);
  running_ = std::move(live);
  running_.push_back(bm::routines().start(this, colours()));
}

bm::Routine DacingLights::colours() {
  co_await bm::wait(bm::device().randomRange(0.5f, 1.0f));
  pickColour();
  startColours();
}

}  // namespace game
