// Tweens: eases, the per-tween stepping (delay, loops, callbacks) and the Tweens service
// that owns them. Colour, fade and fill live in TweenTargets.cpp.
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bm {

// The two early returns keep the ends exact where a formula does not: at t = 1 OutElastic's gives
// 1 + 2^-10 * 0.5, about 1.0005, so a tween would stop slightly past its target.
float evaluateEase(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // c3 = c1 + 1 makes the back curves meet their ends, since c3 - c1 = 1 at t = 1. With c4 the
  // elastic sine makes one full swing every 0.3 of t.
  constexpr float c1 = 1.70158f, c3 = c1 + 1, c4 = 2 * kPi / 3;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The second half is the first one turned about the middle: both give 0.5 at t = 0.5, and
    // 0.125 at t = 0.25 is matched by 0.875 at t = 0.75.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 - 2 * t;
      return 1 - u * u * u / 2;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    // InBack turned round, with u running from -1 to 0. It peaks at about 1.1 near t = 0.58 and
    // then settles back to 1.
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    // Four parabolas that meet at 1, each dipping less than the one before. The first reaches 1 at
    // t = 1 / 2.75; the next ones dip to 0.75, 0.9375 and 0.984375. Changing one offset without
    // its partner would leave a jump where two arcs join.
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c4) + 1;
  }
  // Reached only by a value outside the enum, which then runs as linear.
  return t;
}

namespace {
// Summed frame times land a rounding error short of round durations; a tween of 1 s at 60
// frames a second must end on frame 60, not 61.
constexpr float kTimeSlack = 1e-5f;

float get(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
void set(Vec3& v, int axis, float f) { (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = f; }
}  // namespace

// ---- Tween ----

Tween& Tween::setEase(Ease e) {
  // step() reads the ease afresh each time, so changing it in mid-run makes the value jump to the
  // new curve at the same point in time.
  ease_ = e;
  return *this;
}
Tween& Tween::setDelay(float seconds) {
  // Replaces what is left of the delay. Once the tween has started the delay is no longer read, so
  // a later call is ignored; a negative delay counts as none.
  if (state_ == State::Waiting) delay_ = seconds > 0 ? seconds : 0;
  return *this;
}
Tween& Tween::setLoops(int count, LoopType type) {
  // After this the count is either -1 or at least 1. finish() and step() take a positive count as
  // finite and a negative one as endless, so 0 must not get through.
  loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
  loopType_ = type;
  return *this;
}
Tween& Tween::setSpeedBased(bool speedBased) {
  // start() turns the speed into a duration, so a later change would come too late. A delayed call
  // is refused because its distance() is 0: its wait would shrink to nothing.
  if (state_ == State::Waiting && kind_ != Kind::Call) speedBased_ = speedBased;
  return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
  // Only start() runs this, so one set after the start is kept without being called.
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
  // Replaces any earlier callback. delayedCall() keeps its function in this same field, so
  // chaining onComplete onto a delayed call replaces the call itself.
  onComplete_ = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  if (state_ == State::Dead) return;
  // With the owner gone, even a completing kill ends silently: there is no target left to write to
  // and no callback may run.
  if (complete && ownerAlive()) {
    // This path skips start(), so onStart does not run. The capture is still needed, as a yo-yo
    // with an even number of plays ends on its start value.
    if (state_ == State::Waiting) {
      // Never started: its end is measured from where the target is now.
      captureStart();
      playsDone_ = 0;
    }
    finish();
  } else {
    // Only marked here; compact() takes it off the list later, so a kill from inside a callback
    // does not disturb a loop over the list.
    state_ = State::Dead;
  }
}

SceneObject* Tween::owner() const { return owned_ && ownerAlive() ? object_ : nullptr; }

void Tween::reset() {
  // The serial is carried over because each caller gives the slot its next one straight after the
  // reset.
  const uint64_t serial = serial_;
  object_ = nullptr;
  objectLife_.reset();
  component_ = nullptr;
  componentLife_.reset();
  owned_ = false;
  target_ = nullptr;
  kind_ = Kind::Call;
  state_ = State::Waiting;
  ease_ = Ease::OutQuad;
  loopType_ = LoopType::Restart;
  axis_ = 0;
  speedBased_ = paused_ = fromGiven_ = false;
  loops_ = 1;
  playsDone_ = 0;
  createdFrame_ = 0;
  delay_ = duration_ = elapsed_ = 0;
  invParent_ = 0;
  invVersion_ = 0;
  for (int i = 0; i < 4; ++i) from_[i] = to_[i] = 0;
  onStart_ = nullptr;
  onComplete_ = nullptr;
  setter_ = nullptr;
  serial_ = serial;
}

bool Tween::ownerAlive() const {
  if (!owned_) return true;
  // expired() first: the raw pointer is only read while the object still exists.
  if (objectLife_.expired() || object_->isDestroying()) return false;
  if (component_ && (componentLife_.expired() || component_->isRemoved())) return false;
  return true;
}

// Fills from_ just before the first play. A value tween already has its start from value(), and a
// delayed call has none.
void Tween::captureStart() {
  auto put = [this](Vec3 v) {
    from_[0] = v.x;
    from_[1] = v.y;
    from_[2] = v.z;
  };
  switch (kind_) {
    case Kind::Move: put(object_->position()); break;
    case Kind::MoveLocal: put(object_->localPosition()); break;
    // Single-axis kinds keep their number in slot 0 whatever the axis, matching to_[0] as
    // makeMoveAxis() stores it.
    case Kind::MoveAxis: from_[0] = get(object_->position(), axis_); break;
    case Kind::MoveLocalAxis: from_[0] = get(object_->localPosition(), axis_); break;
    case Kind::Rotate: put(object_->eulerAngles()); break;
    case Kind::RotateLocal: put(object_->localEulerAngles()); break;
    case Kind::Scale: put(object_->localScale()); break;
    case Kind::Color:
    case Kind::Fade:
    case Kind::Fill: captureComponent(); break;
    case Kind::Value:
    case Kind::Call: break;
  }
}

// How far a speed-based tween has to go; valid only after captureStart(). A move by (3, 4, 0) is 5
// units, so at speed 10 it takes 0.5 s.
float Tween::distance() const {
  switch (kind_) {
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::Rotate:
    case Kind::RotateLocal:
    case Kind::Scale: {
      const float dx = to_[0] - from_[0], dy = to_[1] - from_[1], dz = to_[2] - from_[2];
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // The channel that changes most sets the length, and all four arrive together: red by 0.5 and
    // alpha by 1 at speed 2 takes 0.5 s.
    case Kind::Color: {
      float m = 0;
      for (int i = 0; i < 4; ++i) m = std::max(m, std::fabs(to_[i] - from_[i]));
      return m;
    }
    case Kind::MoveAxis:
    case Kind::MoveLocalAxis:
    case Kind::Fade:
    case Kind::Fill:
    case Kind::Value: return std::fabs(to_[0] - from_[0]);
    case Kind::Call: break;
  }
  return 0;
}

// Writes the value for an already eased fraction, which the back and elastic eases can take
// outside 0 to 1.
void Tween::apply(float f) {
  auto vec = [this, f] {
    return Vec3{lerp(from_[0], to_[0], f), lerp(from_[1], to_[1], f), lerp(from_[2], to_[2], f)};
  };
  switch (kind_) {
    case Kind::Move: setWorldPosition(vec()); break;
    case Kind::MoveLocal: object_->setLocalPosition(vec()); break;
    case Kind::MoveAxis: {
      // Only this axis: tweens on the other axes run alongside.
      Vec3 p = object_->position();
      set(p, axis_, lerp(from_[0], to_[0], f));
      setWorldPosition(p);
      break;
    }
    case Kind::MoveLocalAxis: {
      Vec3 p = object_->localPosition();
      set(p, axis_, lerp(from_[0], to_[0], f));
      object_->setLocalPosition(p);
      break;
    }
    case Kind::Rotate: object_->setRotation(Quat::euler(vec())); break;
    case Kind::RotateLocal: object_->setLocalRotation(Quat::euler(vec())); break;
    case Kind::Scale: object_->setLocalScale(vec()); break;
    case Kind::Color:
    case Kind::Fade:
    case Kind::Fill: applyComponent(f); break;
    case Kind::Value:
      if (setter_) setter_(lerp(from_[0], to_[0], f));
      break;
    case Kind::Call: break;
  }
}

void Tween::setWorldPosition(Vec3 p) {
  const SceneObject* parent = object_->parent();
  if (!parent) {
    object_->setLocalPosition(p);
    return;
  }
  // Both are compared because a new parent may happen to have the same version number as the old
  // one.
  if (parent->id() != invParent_ || parent->transformVersion() != invVersion_) {
    parentInverse_ = parent->worldToLocal();
    invParent_ = parent->id();
    invVersion_ = parent->transformVersion();
  }
  object_->setLocalPosition(parentInverse_.transformPoint(p));
}

// Runs once, when the delay is over. The capture comes first because distance() needs from_.
void Tween::start() {
  captureStart();
  if (speedBased_) {
    // Until this point duration_ holds the speed: 6 units at speed 3 become 2 s. A speed of 0
    // gives duration 0, so the tween ends at once instead of dividing by zero.
    const float speed = duration_;
    duration_ = speed > 0 ? distance() / speed : 0;
  }
  state_ = State::Running;
  if (onStart_) {
    auto fn = std::move(onStart_);  // runs once; the callback may set a new one harmlessly
    onStart_ = nullptr;
    fn();
    // The callback may have destroyed the owner. Marking the tween dead stops step() from writing
    // to an object that is gone.
    if (state_ != State::Dead && !ownerAlive()) state_ = State::Dead;
  }
}

void Tween::finish() {
  // Plays alternate from forward, so the last one runs backwards when the count is even: 2 plays
  // end at the start value, 3 at the target.
  const bool backwards = loops_ > 0 && loopType_ == LoopType::Yoyo && ((loops_ - 1) & 1);
  if (loops_ > 0) playsDone_ = loops_ - 1;
  apply(backwards ? 0.0f : 1.0f);
  // Dead before the callback, so a kill() of this tween from inside it returns at once and cannot
  // complete it twice.
  state_ = State::Dead;
  // The owner is checked again because a value tween's setter, run by apply(), may have destroyed
  // it.
  if (onComplete_ && ownerAlive()) {
    // Moved to a local so the function outlives the call even if the callback causes this slot to
    // be reset.
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    fn();
  }
}

void Tween::step(float dt) {
  if (state_ == State::Waiting) {
    if (delay_ > dt + kTimeSlack) {
      delay_ -= dt;
      return;
    }
    dt = delay_ > dt ? 0 : dt - delay_;  // the rest of the frame goes to the tween itself
    delay_ = 0;
    start();
    if (state_ == State::Dead) return;
  }
  elapsed_ += dt;
  // Handled apart because the code below divides by the duration.
  if (duration_ <= 0) {
    if (loops_ < 0) {
      apply(1);  // a zero-length tween that loops forever just holds its end
      return;
    }
    finish();
    return;
  }
  if (elapsed_ + kTimeSlack >= duration_) {
    // One long frame can end several plays: with a duration of 0.1 s and 0.25 s elapsed, 2 plays
    // are over and 0.05 s carries into the third, so p is 0.5. With only 2 loops it finishes here.
    const float plays = std::floor((elapsed_ + kTimeSlack) / duration_);  // whole plays ended now
    if (loops_ > 0 && playsDone_ + plays >= static_cast<float>(loops_)) {
      finish();
      return;
    }
    playsDone_ += static_cast<int>(plays);
    // The slack can count a play as over slightly early, which would leave a tiny negative time;
    // it is held at 0.
    elapsed_ = std::max(0.0f, elapsed_ - plays * duration_);
  }
  const float p = elapsed_ / duration_;
  const bool backwards = loopType_ == LoopType::Yoyo && (playsDone_ & 1);
  // A backward play feeds the ease 1 - p: with OutQuad, a quarter of the way back is ease(0.75) =
  // 0.9375, so it leaves the target slowly, just as it arrived.
  apply(evaluateEase(ease_, backwards ? 1 - p : p));
}

// ---- Tweens ----

Tweens::Tweens() : inert_(new Tween()) { inert_->state_ = Tween::State::Dead; }

Tweens::~Tweens() = default;

// One tween shared by all refused requests. The reset drops callbacks chained onto it last time;
// it also sets Waiting, so Dead must be set after it.
Tween& Tweens::inert() {
  inert_->reset();
  inert_->serial_ = nextSerial_++;
  inert_->state_ = Tween::State::Dead;
  return *inert_;
}

// Takes a slot from free_ when there is one. The new serial empties handles to the slot's former
// tween, and the creation frame makes advance() skip it until the next frame.
Tween& Tweens::make(SceneObject* owner, Tween::Kind kind) {
  std::unique_ptr<Tween> t;
  if (!free_.empty()) {
    t = std::move(free_.back());
    free_.pop_back();
  } else {
    t.reset(new Tween());
  }
  t->reset();
  t->serial_ = nextSerial_++;
  t->kind_ = kind;
  t->createdFrame_ = gameTime().frameCount();
  if (owner) {
    t->owned_ = true;
    t->object_ = owner;
    t->objectLife_ = owner->weak_from_this();
  }
  // Taken before the move, which leaves t null. The tween itself stays at the same heap address
  // while the list grows.
  Tween& ref = *t;
  tweens_.push_back(std::move(t));
  return ref;
}

// c must not be null. The component's object becomes the owner, so pausing or killing by object
// reaches these tweens too.
Tween& Tweens::makeForComponent(Component* c, void* target, Tween::Kind kind) {
  Tween& t = make(c->object(), kind);
  t.component_ = c;
  t.componentLife_ = c->weakSelf();
  t.target_ = target;
  return t;
}

namespace {
// A tween asked of an object that is gone (or going) does nothing, and says which and why.
bool usable(SceneObject* o, const char* what) {
  // An object not held by a shared_ptr is refused as well: without a live weak reference the tween
  // could not notice the object's end.
  if (o && !o->weak_from_this().expired() && !o->isDestroying()) return true;
  if (!o || o->weak_from_this().expired())
    logDebug(std::string("Tweens: ") + what + " not started: it was asked of no object (or of one already freed)");
  else
    logDebug(std::string("Tweens: ") + what + " of " + o->path() + " not started: the object is being destroyed");
  return false;
}
void putVec(float* dst, Vec3 v) {
  dst[0] = v.x;
  dst[1] = v.y;
  dst[2] = v.z;
}
}  // namespace

Tween& Tweens::move(SceneObject* o, Vec3 worldTo, float d) { return makeVecTween(o, Tween::Kind::Move, "move", worldTo, d); }

Tween& Tweens::moveLocal(SceneObject* o, Vec3 localTo, float d) { return makeVecTween(o, Tween::Kind::MoveLocal, "moveLocal", localTo, d); }

Tween& Tweens::makeVecTween(SceneObject* o, Tween::Kind kind, const char* what, Vec3 to, float d) {
  if (!usable(o, what)) return inert();
  Tween& t = make(o, kind);
  putVec(t.to_, to);
  // A negative duration counts as 0, which puts the object at its target on the first step.
  t.duration_ = std::max(0.0f, d);
  return t;
}

Tween& Tweens::makeMoveAxis(SceneObject* o, bool local, int axis, float to, float d) {
  if (!usable(o, "an axis move")) return inert();
  Tween& t = make(o, local ? Tween::Kind::MoveLocalAxis : Tween::Kind::MoveAxis);
  t.axis_ = static_cast<uint8_t>(axis);
  t.to_[0] = to;
  t.duration_ = std::max(0.0f, d);
  return t;
}

Tween& Tweens::moveX(SceneObject* o, float to, float d) { return makeMoveAxis(o, false, 0, to, d); }
Tween& Tweens::moveY(SceneObject* o, float to, float d) { return makeMoveAxis(o, false, 1, to, d); }
Tween& Tweens::moveZ(SceneObject* o, float to, float d) { return makeMoveAxis(o, false, 2, to, d); }
Tween& Tweens::moveLocalX(SceneObject* o, float to, float d) { return makeMoveAxis(o, true, 0, to, d); }
Tween& Tweens::moveLocalY(SceneObject* o, float to, float d) { return makeMoveAxis(o, true, 1, to, d); }
Tween& Tweens::moveLocalZ(SceneObject* o, float to, float d) { return makeMoveAxis(o, true, 2, to, d); }

Tween& Tweens::rotate(SceneObject* o, Vec3 eulerTo, float d) { return makeVecTween(o, Tween::Kind::Rotate, "rotate", eulerTo, d); }

Tween& Tweens::rotateLocal(SceneObject* o, Vec3 eulerTo, float d) { return makeVecTween(o, Tween::Kind::RotateLocal, "rotateLocal", eulerTo, d); }

Tween& Tweens::scale(SceneObject* o, Vec3 to, float d) { return makeVecTween(o, Tween::Kind::Scale, "scale", to, d); }

Tween& Tweens::value(SceneObject* owner, float from, float to, float d, std::function<void(float)> setFn) {
  // No owner is allowed here, but an owner that is being destroyed is not.
  if (owner && !usable(owner, "value")) return inert();
  Tween& t = make(owner, Tween::Kind::Value);
  t.from_[0] = from;
  t.to_[0] = to;
  t.fromGiven_ = true;
  t.duration_ = std::max(0.0f, d);
  t.setter_ = std::move(setFn);
  return t;
}

Tween& Tweens::delayedCall(SceneObject* owner, float seconds, std::function<void()> fn) {
  if (owner && !usable(owner, "delayedCall")) return inert();
  Tween& t = make(owner, Tween::Kind::Call);
  // The wait is the duration, not the delay, so setDelay() adds to it. The call is made only when
  // the whole tween finishes: setLoops(3) on a 2 s wait gives one call after 6 s, not three.
  t.duration_ = std::max(0.0f, seconds);
  t.ease_ = Ease::Linear;
  t.onComplete_ = std::move(fn);
  return t;
}

// Marks only the tweens that exist now, including those in their delay, which then stops counting.
// One made for o afterwards runs.
void Tweens::pause(SceneObject* o) {
  if (!o) return;
  for (auto& t : tweens_)
    if (t->owned_ && t->object_ == o && t->state_ != Tween::State::Dead) t->paused_ = true;
}

// Pausing is a flag, not a count, so one resume undoes any number of pauses.
void Tweens::resume(SceneObject* o) {
  if (!o) return;
  for (auto& t : tweens_)
    if (t->owned_ && t->object_ == o && t->state_ != Tween::State::Dead) t->paused_ = false;
}

void Tweens::kill(SceneObject* o, bool complete) {
  if (!o) return;
  // Completion callbacks may add tweens (also on o): those are new and stay.
  const size_t n = tweens_.size();
  // The second test keeps the index valid should a callback make the list shorter.
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    // Liveness is tested each time round because an earlier completion may have destroyed o.
    if (t.owned_ && t.object_ == o && t.state_ != Tween::State::Dead && t.ownerAlive()) t.kill(complete);
  }
}

// No completion runs. The tweens are only marked, so a callback may call this while advance() is
// walking the list.
void Tweens::killAll() {
  for (auto& t : tweens_) t->state_ = Tween::State::Dead;
}

int Tweens::activeCount() const {
  int n = 0;
  for (auto& t : tweens_)
    if (t->state_ != Tween::State::Dead && t->ownerAlive()) ++n;
  return n;
}

bool Tweens::goingOn(const Tween& t, const SceneObject* o) const {
  // A move made this frame (a drop at the moment the room is left) counts, and so does one
  // not started yet that is not paused: counting down its delay (a seed bag's turn back upright
  // after its pour), or made just before the game stopped (an advert card, the settings): it
  // runs by itself as soon as time goes on. Only a paused one is not going anywhere.
  const bool fresh = t.state_ == Tween::State::Waiting && gameTime().frameCount() - t.createdFrame_ <= 1;
  const bool toStart = t.state_ == Tween::State::Waiting && !t.paused_;
  if ((t.state_ != Tween::State::Running && !fresh && !toStart) || t.object_ != o || !t.ownerAlive()) return false;
  switch (t.kind_) {
    case Tween::Kind::Move: case Tween::Kind::MoveLocal: case Tween::Kind::MoveAxis: case Tween::Kind::MoveLocalAxis:
    case Tween::Kind::Rotate: case Tween::Kind::RotateLocal: case Tween::Kind::Scale:
      return true;
    // A value tween owned by o is not counted even if its setter moves o, since its kind does not
    // tell what it changes.
    default:
      return false;
  }
}

bool Tweens::movesObject(const SceneObject* o) const {
  for (auto& t : tweens_)
    if (goingOn(*t, o)) return true;
  return false;
}

int Tweens::finishMoves(SceneObject* o) {
  int n = 0;
  // By index: a completion may start the next move, which is left for the caller's next round.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (!goingOn(t, o)) continue;
    // Moves are completed in the order they were made, so when two set the same thing the later
    // one decides where o ends up.
    t.kill(true);
    ++n;
  }
  return n;
}

// Changes nothing and needs a valid o. It starts from the present local position and lays the end
// of each move over it in list order, so single-axis moves add up and a later full move replaces
// them.
Vec3 Tweens::moveEnd(const SceneObject* o) const {
  Vec3 local = o->localPosition();
  auto toLocal = [o](Vec3 world) {
    return o->parent() ? o->parent()->worldToLocal().transformPoint(world) : world;
  };
  auto toWorld = [o](Vec3 l) { return o->parent() ? o->parent()->localToWorld().transformPoint(l) : l; };
  for (auto& t : tweens_) {
    if (!goingOn(*t, o)) continue;
    // A yo-yo that plays an even number of times comes back where it began.
    const bool back = t->loopType_ == LoopType::Yoyo && t->loops_ > 0 && t->loops_ % 2 == 0;
    const float* end = back ? t->from_ : t->to_;
    switch (t->kind_) {
      case Tween::Kind::Move: local = toLocal({end[0], end[1], end[2]}); break;
      case Tween::Kind::MoveLocal: local = {end[0], end[1], end[2]}; break;
      case Tween::Kind::MoveAxis: {
        // A world axis may touch several local ones when the parent is turned, so the position
        // goes out to world space, gets its one coordinate, and comes back. Under an unturned,
        // unscaled parent at x = 10, a moveX to 12 gives local x = 2.
        Vec3 w = toWorld(local);
        set(w, t->axis_, end[0]);
        local = toLocal(w);
        break;
      }
      case Tween::Kind::MoveLocalAxis: set(local, t->axis_, end[0]); break;
      default: break;
    }
  }
  return local;
}

bool Tweens::anyMoving(const std::function<bool(const SceneObject&)>& ambient) const {
  for (auto& t : tweens_) {
    if (t->state_ != Tween::State::Running || t->paused_ || t->kind_ == Tween::Kind::Call || !t->ownerAlive()) continue;
    // A tween without an owner has no object to ask about, so it counts as moving; so does every
    // remaining tween when no test is given.
    if (t->owned_ && ambient && ambient(*t->object_)) continue;
    return true;
  }
  return false;
}

void Tweens::advance(float dt) {
  if (dt > 0) {
    // While this is above 0 compact() does nothing, so the list can only grow during callbacks and
    // the indexes up to n stay valid.
    ++passDepth_;
    const uint64_t frame = gameTime().frameCount();
    // Tweens made during the pass (by callbacks) were made this frame: they wait for the next.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
      Tween& t = *tweens_[i];  // stable: tweens live on the heap, the vector may grow
      if (t.state_ == Tween::State::Dead || t.paused_ || t.createdFrame_ == frame) continue;
      if (!t.ownerAlive()) {
        t.state_ = Tween::State::Dead;
        continue;
      }
      t.step(dt);
    }
    --passDepth_;
  }
  // Also run when time stands still, so killed tweens leave the list while the game is frozen.
  compact();
}

void Tweens::compact() {
  if (passDepth_ > 0) return;
  recycled_.clear();
  // Closes the gaps in place, with r reading and w writing, so the survivors keep their order: of
  // dead, B, dead, D, B moves to 0, D to 1 and the list is cut to 2.
  size_t w = 0;
  for (size_t r = 0; r < tweens_.size(); ++r) {
    Tween* t = tweens_[r].get();
    if (t->state_ == Tween::State::Dead || !t->ownerAlive()) {
      t->state_ = Tween::State::Dead;
      // The raw pointer stays good after the move below, since free_ then owns the same heap
      // object.
      recycled_.emplace_back(t, t->serial_);
      free_.push_back(std::move(tweens_[r]));
    } else {
      if (w != r) tweens_[w] = std::move(tweens_[r]);
      ++w;
    }
  }
  tweens_.resize(w);
  // Release captured state only now that the list is whole again: destructors of captures
  // may start tweens. A slot taken again meanwhile has a new serial and is left alone.
  for (auto& [t, serial] : recycled_)
    if (t->serial_ == serial && t->state_ == Tween::State::Dead) {
      t->onStart_ = nullptr;
      t->onComplete_ = nullptr;
      t->setter_ = nullptr;
      t->objectLife_.reset();
      t->componentLife_.reset();
    }
  recycled_.clear();
}

void Tweens::onPhase(Phase p) {
  if (p == Phase::Tweens) advance(gameTime().deltaTime());
}

// Tweens of objects that outlive the scene go on. Those ended here run no completion, and if this
// is reached from inside a pass they stay listed until it is over.
void Tweens::onSceneUnloaded() {
  // The old scene's objects are gone; owner-less tweens belonged to it as well.
  for (auto& t : tweens_)
    if (!t->owned_ || !t->ownerAlive()) t->state_ = Tween::State::Dead;
  compact();
}

}  // namespace bm
