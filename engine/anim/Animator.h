// Plays named states of an animation set on its object. Each clip of `clips` is a state
// named after the clip; the first one starts when the animator is first enabled. Time
// advances in scaled game time in Phase::Animation; a looping clip wraps, a non-looping
// clip holds its last frame. Clip events call an operation by name on the animated object
// (bm::sendMessage) when the playhead passes their time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

namespace bm {

class Animator : public Component {
 public:
  std::vector<AnimationClipPtr> clips;
  float speed = 1;

  static void declareFields(Fields<Animator>& f);

  // Starts the state from time 0 (also when it is the current one). An unknown state logs a
  // warning naming the object and the state, and the current state goes on.
  void play(const std::string& stateName);
  std::string currentState() const;
  // A state is running: looping ones always, others until they reach their end.
  bool isPlaying() const;
  float stateTime() const { return time_; }
  const AnimationClip* currentClip() const { return current_.get(); }
  bool hasState(const std::string& stateName) const;

  // Moves the playhead by dt seconds, calls events crossed and poses the objects (the
  // animation service calls it every frame; tests may call it directly).
  void advance(float dt);

  void onEnable() override;

 private:
  void apply();
  void resolveTargets();
  // False when an event changed the state or removed the animator: stop there.
  bool fireEvents(float from, float to, bool includeEnd, uint64_t playId);

  AnimationClipPtr current_;
  float time_ = 0;
  bool finished_ = false;
  bool registered_ = false;
  bool started_ = false;
  uint64_t playId_ = 0;
  std::vector<ObjectRef> targets_;  // one per track of the current clip
  std::vector<std::string> unheard_;  // event calls nothing answered (reported once)
};

// Advances every enabled Animator in Phase::Animation.
class Animation : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Animation;
  void add(Animator& a);
  void onPhase(Phase p) override;
  size_t animatorCount() const { return animators_.size(); }
  // Whether an active animator plays a state that `ambient` does not claim.
  bool anyPlaying(const std::function<bool(const Animator&)>& ambient) const;

 private:
  std::vector<std::weak_ptr<Component>> animators_;
};

inline Animation& animation() { return Engine::get().service<Animation>(); }

// Registers Animator for scene files.
void registerAnimTypes();

}  // namespace bm
