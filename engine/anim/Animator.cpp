// The animation player: state changes, the playhead, clip events and posing the objects;
// and the service that advances every player each frame.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm {
namespace {

// Where colour and sprite tracks write: the object's SpriteRenderer, else its UI Image,
// else (colour only) its UI Text.
Color* colorOf(SceneObject& o) {
  // The returned pointer leads into the component itself, so apply looks it up again for each
  // write instead of keeping it between frames.
  if (auto* sr = o.getComponent<SpriteRenderer>()) return &sr->color;
  if (auto* im = o.getComponent<Image>()) return &im->color;
  if (auto* tx = o.getComponent<Text>()) return &tx->color;
  return nullptr;
}

bool setSprite(SceneObject& o, const Sprite& s) {
  if (auto* sr = o.getComponent<SpriteRenderer>()) return sr->sprite = s, true;
  if (auto* im = o.getComponent<Image>()) return im->sprite = s, true;
  return false;
}

std::string pathOf(const Component& c) { return c.object() ? c.object()->path() : std::string("?"); }

}  // namespace

void Animator::declareFields(Fields<Animator>& f) { f.field("clips", &Animator::clips).field("speed", &Animator::speed); }

bool Animator::hasState(const std::string& stateName) const {
  return std::any_of(clips.begin(), clips.end(), [&](const AnimationClipPtr& c) { return c && c->name == stateName; });
}

std::string Animator::currentState() const { return current_ ? current_->name : std::string(); }

bool Animator::isPlaying() const { return current_ && !finished_; }

void Animator::play(const std::string& stateName) {
  // Set before the lookup, so even a call naming an unknown state ends the automatic start of the
  // first clip in onEnable and advance.
  started_ = true;
  AnimationClipPtr found;
  for (auto& c : clips)
    if (c && c->name == stateName) {
      found = c;
      break;
    }
  if (!found) {
    logWarning("Animator on \"" + pathOf(*this) + "\": no state \"" + stateName + "\"" +
               (current_ ? "; \"" + current_->name + "\" goes on" : std::string()));
    return;
  }
  current_ = std::move(found);
  time_ = 0;
  finished_ = false;
  // A new number for each start lets fireEvents notice a restart of the same clip, which comparing
  // clip pointers would miss.
  ++playId_;
  resolveTargets();
  // Poses the objects at time 0 without waiting for the next animation phase. Events at time 0 are
  // sent by the next advance, whose range includes its start.
  apply();
}

void Animator::onEnable() {
  // The flag keeps one entry per animator in the service, however often it is enabled again; add
  // does not look for duplicates.
  if (!registered_) {
    registered_ = true;
    animation().add(*this);
  }
  if (!started_ && !clips.empty() && clips.front()) play(clips.front()->name);
}

void Animator::resolveTargets() {
  // One slot per track, in track order, because apply pairs them by index; a slot left empty makes
  // apply skip that track. Paths are looked up once per play, so a child added later is found only
  // when a state is started again.
  targets_.assign(current_->tracks.size(), ObjectRef());
  if (!object()) return;
  for (size_t i = 0; i < current_->tracks.size(); ++i) {
    const AnimTrack& t = current_->tracks[i];
    SceneObject* target = t.path.empty() ? object() : object()->findChild(t.path);
    if (!target) {
      logWarning("Animator on \"" + pathOf(*this) + "\": clip \"" + current_->name + "\" animates \"" + t.path +
                 "\", which is not below it");
      continue;
    }
    const bool needsLook = t.property == AnimProperty::Color || t.property == AnimProperty::Alpha ||
                           t.property == AnimProperty::Sprite;
    if (needsLook && !colorOf(*target)) {
      logWarning("Animator on \"" + pathOf(*this) + "\": clip \"" + current_->name + "\" animates the look of \"" +
                 target->path() + "\", which has no SpriteRenderer or Image");
      continue;
    }
    targets_[i] = ObjectRef(target);
  }
}

// The start of the range is included and the end is left out unless includeEnd is set, so
// adjoining steps share no event: with steps 0 to 0.5 and 0.5 to 1, an event at 0.5 is sent only
// in the second.
bool Animator::fireEvents(float from, float to, bool includeEnd, uint64_t playId) {
  for (const AnimEvent& e : current_->events) {
    if (e.t < from) continue;
    if (e.t > to || (e.t == to && !includeEnd)) break;
    SceneObject* o = object();
    if (!o || isRemoved()) return false;
    // The reference e points into this clip, so the clip must outlive a play made by the
    // operation.
    const AnimationClipPtr keep = current_;  // an operation may change the state
    // The send stands first in the condition, so a call already reported is still sent each time.
    if (sendMessage(*o, e.call) == 0 && std::find(unheard_.begin(), unheard_.end(), e.call) == unheard_.end()) {
      unheard_.push_back(e.call);
      logWarning("Animator on \"" + pathOf(*this) + "\": clip \"" + keep->name + "\" calls \"" + e.call +
                 "\", which nothing on the object declares");
    }
    // After a new start, the loop's events belong to the old clip and play has already reset the
    // playhead, so advance must return without writing time_.
    if (playId_ != playId || isRemoved()) return false;
  }
  return true;
}

void Animator::advance(float dt) {
  // Catches an animator whose clip list was still empty when it was enabled.
  if (!current_ && !started_ && !clips.empty() && clips.front()) play(clips.front()->name);
  if (!current_ || finished_) return;  // a finished clip holds its last frame by writing nothing more
  const uint64_t id = playId_;
  const float len = current_->length;
  float from = time_;
  // A negative speed holds the playhead still; clips do not run backwards.
  float to = time_ + std::max(0.0f, dt * speed);
  if (current_->loop && len > 0) {
    // Each wrap is a segment [from, len] (an event at the very end fires before the wrap),
    // then the playhead goes on from 0. A huge step wraps a bounded number of times.
    for (int wraps = 0; to >= len && wraps < 16; ++wraps) {
      // With length 2, a step from 1.75 to 2.25 sends the events from 1.75 to 2, end included,
      // then those from 0 up to 0.25, and leaves the playhead at 0.25.
      if (!fireEvents(from, len, true, id)) return;
      from = 0;
      to -= len;
    }
    // Loops beyond the sixteenth wrap are dropped with their events: at length 1, a target of 20.5
    // is 4.5 after the wraps and 0.5 here.
    if (to >= len) to = std::fmod(to, len);
    if (!fireEvents(from, to, false, id)) return;
    time_ = to;
  } else if (to >= len) {
    // A looping clip of length 0 also comes this way and finishes on its first advance.
    if (!fireEvents(from, len, true, id)) return;
    time_ = len;
    finished_ = true;
  } else {
    if (!fireEvents(from, to, false, id)) return;
    time_ = to;
  }
  apply();
}

void Animator::apply() {
  if (!current_) return;
  for (size_t i = 0; i < current_->tracks.size() && i < targets_.size(); ++i) {
    SceneObject* o = targets_[i].get();
    if (!o) continue;
    const AnimTrack& track = current_->tracks[i];
    const AnimKey k = track.sample(time_);
    // An empty track has no value to write; its default zeros would move the object to the origin
    // or flatten its scale.
    if (k.count == 0) continue;
    switch (track.property) {
      case AnimProperty::Position: {
        Vec3 p = o->localPosition();
        p.x = k.v[0];
        p.y = k.v[1];
        if (k.count >= 3) p.z = k.v[2];
        o->setLocalPosition(p);
        break;
      }
      case AnimProperty::Rotation:
        if (k.count >= 3) {
          o->setLocalEulerAngles({k.v[0], k.v[1], k.v[2]});
        } else {
          // Keep any turn about x or y (a mirrored character) and spin in the screen plane.
          Vec3 e = o->localEulerAngles();
          e.z = k.v[0];
          o->setLocalEulerAngles(e);
        }
        break;
      case AnimProperty::Scale: {
        Vec3 s = o->localScale();
        s.x = k.v[0];
        s.y = k.v[1];
        if (k.count >= 3) s.z = k.v[2];
        o->setLocalScale(s);
        break;
      }
      case AnimProperty::Color:
        // Tracks are written in list order and a colour includes alpha, so between a colour and an
        // alpha track on one object the later one decides the alpha.
        if (Color* c = colorOf(*o)) *c = Color{k.v[0], k.v[1], k.v[2], k.v[3]};
        break;
      case AnimProperty::Alpha:
        if (Color* c = colorOf(*o)) c->a = k.v[0];
        break;
      case AnimProperty::Sprite:
        setSprite(*o, k.sprite);
        break;
      case AnimProperty::Active:
        o->setActive(k.v[0] > 0.5f);
        break;
    }
  }
}

void Animation::add(Animator& a) { animators_.push_back(a.weakSelf()); }

bool Animation::anyPlaying(const std::function<bool(const Animator&)>& ambient) const {
  for (const auto& w : animators_) {
    auto c = w.lock();
    if (!c || c->isRemoved() || !c->isActiveAndEnabled()) continue;
    const auto& a = static_cast<const Animator&>(*c);
    // An empty ambient function excuses no animator.
    if (a.isPlaying() && !(ambient && ambient(a))) return true;
  }
  return false;
}

void Animation::onPhase(Phase p) {
  if (p != Phase::Animation) return;
  const float dt = gameTime().deltaTime();
  // Animators made by an event this frame start moving next frame.
  const size_t n = animators_.size();
  bool gone = false;
  for (size_t i = 0; i < n; ++i) {
    // The lock keeps the animator alive while its events run. Access is by index because an event
    // may add an animator and make the vector reallocate.
    auto c = animators_[i].lock();
    if (!c || c->isRemoved()) {
      gone = true;
      continue;
    }
    if (c->isActiveAndEnabled()) static_cast<Animator&>(*c).advance(dt);
  }
  // Erasing waits until the loop is over so that the indices stay valid.
  if (gone) std::erase_if(animators_, [](const std::weak_ptr<Component>& w) {
    auto c = w.lock();
    return !c || c->isRemoved();
  });
}

void registerAnimTypes() {
  TypeRegistry::instance().add<Animator>("Animator");
  Assets::registerDefaultKind(AssetTraits<AnimationClip>::kind, loadAnimationClipAsset);
}

}  // namespace bm
