// Game time: scaled (tweens, routines and physics run on it) and unscaled.
#pragma once
#include <cstdint>

namespace bm {

class Time {
 public:
  float deltaTime() const { return delta_; }            // scaled seconds of this frame
  float unscaledDeltaTime() const { return unscaledDelta_; }
  double time() const { return time_; }                 // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return scale_; }
  void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frames_; }

  // Called once per frame by the engine with the real (or fixed) frame length.
  // Long stalls are clamped so a paused app does not jump the world forward.
  void advance(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    if (realSeconds > kMaxFrame) realSeconds = kMaxFrame;
    unscaledDelta_ = realSeconds;
    delta_ = realSeconds * scale_;
    unscaledTime_ += realSeconds;
    time_ += delta_;
    ++frames_;
  }

  static constexpr float kMaxFrame = 0.1f;
  static constexpr float kFixedStep = 1.0f / 60.0f;  // headless runs

 private:
  float delta_ = 0, unscaledDelta_ = 0, scale_ = 1;
  double time_ = 0, unscaledTime_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace bm
