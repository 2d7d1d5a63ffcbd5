// The blink: hidden for a moment, shown for a moment, then again. A routine hands over to a
// fresh one each round, so an object that starts active runs two side by side and blinks a
// little more busily, as its authors expect.
#include "game/props/BlinkEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/render/SpriteRenderer.h"

namespace game {
namespace {
// Uniform in [0, 1], both ends included.
float waitUpToASecond() { return static_cast<float>(bm::device().randomRange(0, 1001)) / 1000.0f; }
}  // namespace

void BlinkEffect::declareFields(bm::Fields<BlinkEffect>&) {}

void BlinkEffect::onEnable() { startBlink(); }
void BlinkEffect::onStart() { startBlink(); }

void BlinkEffect::onDisable() {
  for (auto id : running_) bm::routines().stop(id);
  running_.clear();
}

void BlinkEffect::startBlink() {
  // Finished rounds leave their ids behind; they are dropped here so the list stays short.
  std::vector<bm::RoutineId> live;
  for (auto id : running_)
    if (bm::routines().isRunning(id)) live.push_back(id);
  running_ = std::move(live);
  running_.push_back(bm::routines().start(this, blink()));
}

bm::Routine BlinkEffect::blink() {
  auto* sr = getComponent<bm::SpriteRenderer>();
  if (sr) sr->color = bm::Color{1, 1, 1, 0};
  time = waitUpToASecond();
  co_await bm::wait(time);
  if (sr) sr->color = bm::Color{1, 1, 1, 1};
  time = waitUpToASecond();
  co_await bm::wait(time);
  startBlink();
}

}  // namespace game
