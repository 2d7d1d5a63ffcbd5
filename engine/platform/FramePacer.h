// When the frame loop draws. The game's logic steps every frame at its fixed step; only
// drawing is paced. While a finger is on the screen or lifted less than kRestAfterSeconds
// ago, and for as long as anything moves that is not the room's own ambient motion (a
// tween the child started, a thing falling, an effect or an activity playing), every
// frame is drawn. At
// rest, with only ambient motion left (blinking eyes, drifting clouds, a floating ghost),
// frames are drawn kAmbientFps times a second: those loops look the same at that rate,
// and a phone's battery lasts. The first touch is drawn on the very next frame.
//
// Which motion is ambient is the game's to say (AmbientMotion); nonAmbientMotion asks the
// engine's movers (tweens, animators, particle effects) with it.
#pragma once
#include <functional>

namespace bm {

class Animator;
class ParticleSystem;
class SceneObject;

class FramePacer {
 public:
  static constexpr double kRestAfterSeconds = 2.0;
  static constexpr double kAmbientFps = 30.0;

  struct Frame {
    double now = 0;         // seconds, any steady clock
    bool touching = false;  // a finger is down, or touched or lifted since the last frame
    bool busy = false;      // something other than ambient motion moves
  };
  // Whether this frame is drawn; call once a frame, before drawing it.
  bool shouldDraw(const Frame& f);
  // At rest: drawing at the ambient rate.
  bool resting() const { return resting_; }

 private:
  // A frame comes a little early now and then: one that early still counts as on time.
  static constexpr double kEarly = 0.005;
  bool resting_ = false;
  // Never touched: a room that starts with only ambient motion rests from its first frame.
  double lastTouch_ = -1e300, nextDue_ = 0;
};

// What the game says is ambient motion; an empty test claims nothing of its kind.
struct AmbientMotion {
  std::function<bool(const SceneObject&)> tween;  // the tweens run on this object
  std::function<bool(const Animator&)> animation;  // the state this animator plays
  std::function<bool(const ParticleSystem&)> effect;
};

// Whether anything moves that `ambient` does not claim: a running tween, a playing
// animation or particle effect. Nothing moves while game time is stopped. (Delayed routines
// are not motion: what they change is drawn with the next frame that is.)
bool nonAmbientMotion(const AmbientMotion& ambient);

}  // namespace bm
