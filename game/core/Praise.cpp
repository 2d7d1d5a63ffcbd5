// The cheer at a finished activity.
#include "game/core/Praise.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "game/core/SoundManager.h"

namespace game {

// While enabled, answers each finished activity with sparkles at its spot, and with a spoken cheer
// if a sound channel exists and the previous cheer has run out.
void Praise::declareFields(bm::Fields<Praise>& f) {
  f.field("cheers", &Praise::cheers).field("sparkle", &Praise::sparkle).field("sparkleCount", &Praise::sparkleCount);
}

void Praise::onEnable() {
  token_ = PlayMoments::OnActivityDone.subscribe([this](bm::Vec3 where, ActivityDone) { Cheer(where); });
}

void Praise::onDisable() { PlayMoments::OnActivityDone.unsubscribe(token_); }

void Praise::Cheer(bm::Vec3 where) {
  ++cheered_;
  if (auto* ps = sparkle.get()) {
    bm::SceneObject& o = ps->obj();
    o.setPosition({where.x, where.y, o.position().z});
    ps->emit(sparkleCount);
  }
  // Unscaled, so slowed or paused game time does not stretch the wait.
  const double t = bm::gameTime().unscaledTime();
  if (cheers.empty() || t < busyUntil_) return;
  auto* sm = SoundManager::instance.get();
  auto* channel = sm ? sm->effectSource.get() : nullptr;
  if (!channel) return;
  const int n = static_cast<int>(cheers.size());
  int i = 0;
  if (n > 1 && last_ >= 0) {
    // With three cheers and last_ 1, the draw is 0 or 1; 1 shifts to 2, leaving 0 or 2.
    i = bm::device().randomRange(0, n - 1);  // any but the last one
    if (i >= last_) ++i;
  } else if (n > 1) {
    i = bm::device().randomRange(0, n);
  }
  // An empty slot stays silent and leaves busyUntil_ and last_ unchanged, so the next activity may
  // cheer.
  if (!cheers[static_cast<size_t>(i)]) return;
  channel->playOneShot(cheers[static_cast<size_t>(i)]);
  busyUntil_ = t + static_cast<double>(cheers[static_cast<size_t>(i)]->length);
  last_ = i;
}

}  // namespace game
