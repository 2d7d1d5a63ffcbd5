// The blink: hidden for a moment, shown for a moment, then again.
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

void BlinkEffect::startBlink() { running_.push_back(bm::routines().start(this, blink())); }

// One routine blinks round after round (hidden a moment, shown a moment) until its object is
// put away: the same as handing over to a fresh routine each round, without making one a
// round. An object that starts active runs two of them side by side and blinks a little more
// busily, as its authors expect.
bm::Routine BlinkEffect::blink() {
  for (;;) {
    auto* sr = getComponent<bm::SpriteRenderer>();
    if (sr) sr->color = bm::Color{1, 1, 1, 0};
    time = waitUpToASecond();
    co_await bm::wait(time);
    if (auto* s = getComponent<bm::SpriteRenderer>()) s->color = bm::Color{1, 1, 1, 1};
    time = waitUpToASecond();
    co_await bm::wait(time);
  }
}

}  // namespace game
