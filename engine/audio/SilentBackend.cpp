// The silent audio backend: keeps time for voices without making sound.
#include <algorithm>

#include "engine/audio/AudioBackends.h"

namespace bm {

uint64_t SilentBackend::start(const AudioClip& clip, float, bool loop) {
  // The caller gets the value next_ had before the increment, so a later start gets a different
  // handle.
  voices_.push_back(Voice{next_, clip.length, loop});
  return next_++;
}

void SilentBackend::stop(uint64_t handle) {
  std::erase_if(voices_, [handle](const Voice& v) { return v.handle == handle; });
}

bool SilentBackend::isPlaying(uint64_t handle) const {
  return std::any_of(voices_.begin(), voices_.end(), [handle](const Voice& v) { return v.handle == handle; });
}

void SilentBackend::advance(float realSeconds) {
  // Looping voices lose no time, so this never ends them. A 0.5 second clip has 0.2 left after a
  // 0.3 step and goes on the next.
  for (auto& v : voices_)
    if (!v.loop) v.remaining -= realSeconds;
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

}  // namespace bm
