// Tweens: values of scene objects (position, rotation, scale, a sprite's colour, an image's
// fill) animated over time with an ease, a delay, loops and callbacks, plus generic value
// tweens and delayed calls. Game code builds one through the Tweens service and chains the
// builder calls:
//   tweens().moveY(ghost, 2.0f, 0.4f).setEase(Ease::OutBack).onComplete([this] { land(); });
//
// Rules the rest of the game relies on:
// - Tweens advance in scaled game time in Phase::Tweens, so a time scale of 0 freezes them.
//   A tween made during frame N takes its first step in frame N+1: it completes when game
//   time has moved on by delay + duration since it was made.
// - The start value is read when the tween actually starts (after its delay), so a tween
//   queued behind a delay starts from wherever the object is by then.
// - Every tween belongs to an owner object (the target object, or the component's object for
//   colour, fade and fill). When the owner is destroyed the tween ends silently: no callback
//   ever runs for a destroyed object. Tweens keep running while the owner is inactive.
// - Default ease: OutQuad. Loops count whole plays (setLoops(3) plays three times; -1 plays
//   forever). A yo-yo play backwards runs the same ease reversed in time.
// - Rotation tweens interpolate Euler angles numerically from the current angles (as read
//   back from the rotation, each in [0, 360)) to the target: rotating z from 0 to 360 spins a
//   full turn, and rotating from 350 to 10 turns 340 degrees backwards, not 20 forwards.
// - A speed-based tween reads its duration as a speed (units, degrees, or colour/alpha/fill
//   amounts per second) and takes its real duration from the distance once it starts.
// - Starting, killing or adding tweens from inside any callback is safe.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace bm {

class SceneObject;
class Component;
class SpriteRenderer;
class Image;
class Tweens;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
  OutElastic
};

enum class LoopType { Restart, Yoyo };

// The eased fraction for t in [0, 1]; exactly 0 at t <= 0 and 1 at t >= 1 for every ease
// (InBack, OutBack and OutElastic overshoot in between).
float evaluateEase(Ease e, float t);

class Tween {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Builder calls; they take effect if made before the tween starts (same frame as made).
  Tween& setEase(Ease e);
  Tween& setDelay(float seconds);
  Tween& setLoops(int count, LoopType type = LoopType::Restart);  // count of plays, -1 forever
  Tween& setSpeedBased(bool speedBased = true);
  Tween& onStart(std::function<void()> fn);
  Tween& onComplete(std::function<void()> fn);
  // Ends the tween now; with complete, it first jumps to its end value and runs onComplete
  // (for a tween that loops forever, the end of a forward play).
  void kill(bool complete = false);

  bool isActive() const { return state_ != State::Dead; }
  bool isPlaying() const { return state_ == State::Running; }  // past its delay
  bool isPaused() const { return paused_; }
  SceneObject* owner() const;  // nullptr once destroyed or for an owner-less tween
  float duration() const { return duration_; }

 private:
  friend class Tweens;
  friend class TweenHandle;
  enum class Kind : uint8_t {
    Call, Value, Move, MoveLocal, MoveAxis, MoveLocalAxis, Rotate, RotateLocal, Scale, Color, Fade, Fill
  };
  enum class State : uint8_t { Waiting, Running, Dead };

  Tween() = default;
  void reset();
  bool ownerAlive() const;
  void captureStart();
  float distance() const;
  void apply(float fraction);  // eased fraction from start (0) to end (1)
  // Colour, fade and fill (TweenTargets.cpp, which alone sees the sprite and image types).
  void captureComponent();
  void applyComponent(float fraction);
  void start();
  // World moves of a child go through its parent's inverse transform; the parent seldom
  // moves, so it is kept until the parent's transform version changes.
  void setWorldPosition(Vec3 p);
  // Ends the play: value at the end of the last play, then onComplete (owner still alive).
  void finish();
  void step(float dt);

  // Target and its liveness. The object is always set for owned tweens; the component is
  // set for colour, fade and fill (it may be removed while the object lives on).
  SceneObject* object_ = nullptr;
  std::weak_ptr<SceneObject> objectLife_;
  Component* component_ = nullptr;
  std::weak_ptr<Component> componentLife_;
  bool owned_ = false;
  void* target_ = nullptr;  // SpriteRenderer* or Image* for the component kinds

  Kind kind_ = Kind::Call;
  State state_ = State::Waiting;
  Ease ease_ = Ease::OutQuad;
  LoopType loopType_ = LoopType::Restart;
  uint8_t axis_ = 0;
  bool speedBased_ = false;
  bool paused_ = false;
  bool fromGiven_ = false;
  int loops_ = 1;
  int playsDone_ = 0;
  uint64_t createdFrame_ = 0;
  uint64_t serial_ = 0;  // bumped when the slot is reused, so handles notice
  float delay_ = 0, duration_ = 0, elapsed_ = 0;
  float from_[4] = {0, 0, 0, 0};
  float to_[4] = {0, 0, 0, 0};
  uint64_t invParent_ = 0;  // id of the parent whose inverse is kept (ids are never reused)
  uint64_t invVersion_ = 0;
  Mat4 parentInverse_;
  std::function<void()> onStart_, onComplete_;
  std::function<void(float)> setter_;
};

// A weak handle to a tween: empty once the tween has ended. Never outlives the engine.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& t) : tween_(&t), serial_(t.serial_) {}  // NOLINT: made from builders
  Tween* get() const { return tween_ && tween_->serial_ == serial_ && tween_->isActive() ? tween_ : nullptr; }
  Tween* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool isActive() const { return get() != nullptr; }
  void kill(bool complete = false) {
    if (auto* t = get()) t->kill(complete);
  }
  void reset() { tween_ = nullptr; }

 private:
  Tween* tween_ = nullptr;
  uint64_t serial_ = 0;
};

class Tweens : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Tweens;
  Tweens();
  ~Tweens() override;

  // World position / local position, all axes or one.
  Tween& move(SceneObject* o, Vec3 worldTo, float d);
  Tween& moveLocal(SceneObject* o, Vec3 localTo, float d);
  Tween& moveX(SceneObject* o, float to, float d);
  Tween& moveY(SceneObject* o, float to, float d);
  Tween& moveZ(SceneObject* o, float to, float d);
  Tween& moveLocalX(SceneObject* o, float to, float d);
  Tween& moveLocalY(SceneObject* o, float to, float d);
  Tween& moveLocalZ(SceneObject* o, float to, float d);
  // Euler angles in degrees (see the top of this file for how angles are interpolated).
  Tween& rotate(SceneObject* o, Vec3 eulerTo, float d);
  Tween& rotateLocal(SceneObject* o, Vec3 eulerTo, float d);
  Tween& scale(SceneObject* o, Vec3 to, float d);  // local scale
  Tween& color(SpriteRenderer* sr, Color to, float d);
  Tween& fade(SpriteRenderer* sr, float alphaTo, float d);
  Tween& fill(Image* image, float to, float d);
  // owner may be nullptr: such a tween ends only by itself, killAll or a scene change.
  Tween& value(SceneObject* owner, float from, float to, float d, std::function<void(float)> set);
  Tween& delayedCall(SceneObject* owner, float seconds, std::function<void()> fn);

  // All tweens whose owner object is o.
  void pause(SceneObject* o);
  void resume(SceneObject* o);
  void kill(SceneObject* o, bool complete = false);
  void killAll();
  int activeCount() const;
  // True while a move, turn or resize of o (a tween whose target is o's transform) is going
  // on: running, made this frame or counting down its delay; not one left waiting for long.
  bool movesObject(const SceneObject* o) const;
  // Puts o at the end of those moves now and runs their completions; returns how many. The
  // moves a completion starts are left for the next call.
  int finishMoves(SceneObject* o);
  // Where o's moves now running will leave it, in its parent's space (its local position when
  // none runs). The moves' last play counts; a move that a completion starts later does not.
  Vec3 moveEnd(const SceneObject* o) const;
  // Whether a tween is moving something now that `ambient` (given the tween's object) does
  // not claim. A delayed call, a paused tween or one still in its delay moves nothing.
  bool anyMoving(const std::function<bool(const SceneObject&)>& ambient) const;

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  friend class Tween;
  bool goingOn(const Tween& t, const SceneObject* o) const;
  Tween& make(SceneObject* owner, Tween::Kind kind);
  Tween& makeForComponent(Component* c, void* target, Tween::Kind kind);
  Tween& makeVecTween(SceneObject* o, Tween::Kind kind, const char* what, Vec3 to, float d);
  Tween& makeMoveAxis(SceneObject* o, bool local, int axis, float to, float d);
  Tween& inert();  // returned for a null target: a dead tween, so builder calls are harmless
  void advance(float dt);
  void compact();

  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> free_;
  std::unique_ptr<Tween> inert_;
  std::vector<std::pair<Tween*, uint64_t>> recycled_;  // scratch of compact()
  uint64_t nextSerial_ = 1;
  int passDepth_ = 0;
};

inline Tweens& tweens() { return Engine::get().service<Tweens>(); }

}  // namespace bm
