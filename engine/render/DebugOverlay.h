// The developer's view over the game, drawn last. F1: collider outlines, the sorting
// layer and order of what is under the pointer, and the game's published flags. F2: frames
// per second and frame time, frames drawn and presented a second and the time drawing one. The game publishes its flags through setFlagsProvider, so the
// engine knows nothing of the game.
#pragma once
#include <functional>
#include <string>

namespace bm {

class RenderContext;

class DebugOverlay {
 public:
  void setShowColliders(bool on) { colliders_ = on; }
  bool showColliders() const { return colliders_; }
  void toggleColliders() { colliders_ = !colliders_; }
  void setShowStats(bool on) { stats_ = on; }
  bool showStats() const { return stats_; }
  void toggleStats() { stats_ = !stats_; }

  // Text shown in the F1 view (one flag a line), asked for every drawn frame.
  void setFlagsProvider(std::function<std::string()> provider) { flags_ = std::move(provider); }

  // The front end reports each frame: its real length, and the time spent working on it
  // (without waiting for the display).
  void recordFrame(float frameSeconds, float workSeconds);
  float framesPerSecond() const { return fps_; }
  float frameMilliseconds() const { return workMs_; }

  // What F1 says about the drawable under a screen point ("" when none).
  static std::string describeAt(float screenX, float screenY);

  void draw(RenderContext& rc);

 private:
  bool colliders_ = false;
  bool stats_ = false;
  std::function<std::string()> flags_;
  float fps_ = 0, workMs_ = 0;
  float accumTime_ = 0, accumWork_ = 0;
  int accumFrames_ = 0;
  float drawnPerSecond_ = 0, presentedPerSecond_ = 0, drawMs_ = 0;
  long long lastDrawn_ = 0, lastPresented_ = 0;
  double lastDrawSeconds_ = 0;
};

}  // namespace bm
