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

void DacingLights::startColours() { running_.push_back(bm::routines().start(this, colours())); }

// One routine changes colour round after round until its object is put away (the same as a
// fresh routine each round, without making one a round).
bm::Routine DacingLights::colours() {
  for (;;) {
    co_await bm::wait(bm::device().randomRange(0.5f, 1.0f));
    pickColour();
  }
}

}  // namespace game
