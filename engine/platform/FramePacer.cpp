// The pacing rule of the frame loop, and asking the engine's movers whether anything but
// ambient motion moves.
#include "engine/platform/FramePacer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace bm {

bool FramePacer::shouldDraw(const Frame& f) {
  if (f.touching) lastTouch_ = f.now;
  resting_ = !f.busy && f.now - lastTouch_ >= kRestAfterSeconds;
  constexpr double interval = 1.0 / kAmbientFps;
  if (!resting_) {
    nextDue_ = f.now + interval;
    return true;
  }
  if (f.now < nextDue_ - kEarly) return false;
  // On a schedule rather than from the last drawn frame, so the rate never creeps above
  // kAmbientFps; a loop that fell behind starts a new schedule.
  nextDue_ += interval;
  if (nextDue_ < f.now) nextDue_ = f.now + interval;
  return true;
}

bool nonAmbientMotion(const AmbientMotion& ambient) {
  Engine& e = Engine::get();
  if (gameTime().timeScale() <= 0) return false;
  if (auto* t = e.findService<Tweens>(); t && t->anyMoving(ambient.tween)) return true;
  if (auto* a = e.findService<Animation>(); a && a->anyPlaying(ambient.animation)) return true;
  if (auto* r = e.findService<Renderer>(); r && r->anyEffectPlaying(ambient.effect)) return true;
  return false;
}

}  // namespace bm
