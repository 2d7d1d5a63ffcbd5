// The props' shared guard, sounds, fades and held loops.
#include "game/props/PropSupport.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"

namespace game::props {
namespace {

// Gives props their sound, fade and drift helpers, and counts who holds each shared looping
// channel. holdLoop and releaseLoop both reach a channel's list through holdersOf, which first
// brings it up to date. A hold starts the channel each time, while a release stops it only once
// the list is empty. The sound service is looked up on each call, and without one the sound
// helpers do nothing. Fade chains advance through tween completions.
struct LoopHolders {
  bm::Ref<SoundManager> service;  // holders belong to one room's sound service
  std::vector<std::weak_ptr<bm::Component>> holders;
};

// One slot per PropLoop value, indexed by the enum itself (Bat 0 to CreepyHand 5). A new loop
// needs a larger array here and a case in both start and stop.
std::array<LoopHolders, 6>& allHolders() {
  static std::array<LoopHolders, 6> h;
  return h;
}

LoopHolders& holdersOf(PropLoop loop) {
  auto& h = allHolders()[static_cast<size_t>(loop)];
  // A new room has a new sound service: what was held in the old one went with it.
  if (h.service.get() != SoundManager::instance.get()) {
    h.service = SoundManager::instance;
    // Without this, a prop from the former room that is still alive would count as a holder and
    // keep the new channel from going quiet.
    h.holders.clear();
  }
  // Sweeps out props that went away without letting go, so the last living holder's release finds
  // the list empty and stops the channel.
  h.holders.erase(std::remove_if(h.holders.begin(), h.holders.end(),
                                 [](const std::weak_ptr<bm::Component>& w) {
                                   auto c = w.lock();
                                   // A removed component can still be kept alive by another owner,
                                   // so an expired pointer alone isn't enough of a test.
                                   return !c || c->isRemoved();
                                 }),
                  h.holders.end());
  return h;
}

void start(SoundManager& s, PropLoop loop, const bm::AudioClipPtr& clip) {
  switch (loop) {
    case PropLoop::Bat: s.BatOtherLoop(clip); break;
    case PropLoop::Fire: s.FireOtherLoop(clip); break;
    case PropLoop::Owl: s.OwlOtherLoop(clip); break;
    case PropLoop::Wind: s.WindOtherLoop(clip); break;
    case PropLoop::Tv: s.TvOtherLoop(clip); break;
    case PropLoop::CreepyHand: s.CreepyHandOtherLoop(clip); break;
  }
}

void stop(SoundManager& s, PropLoop loop) {
  switch (loop) {
    case PropLoop::Bat: s.BatStopOtherLoop(); break;
    case PropLoop::Fire: s.FireStopOtherLoop(); break;
    case PropLoop::Owl: s.OwlStopOtherLoop(); break;
    case PropLoop::Wind: s.WindStopOtherLoop(); break;
    case PropLoop::Tv: s.TvStopOtherLoop(); break;
    case PropLoop::CreepyHand: s.CreepyHandStopOtherLoop(); break;
  }
}

}  // namespace

bool uiHoldsInput() { return GameManager::Instance().ForUI; }
void clickIndication() { bm::logDebug("Click Indication"); }
void log(const char* line) { bm::logDebug(line); }

bm::AudioClipPtr clipOf(bm::AudioClipPtr SoundManager::*clip) {
  auto* s = SoundManager::instance.get();
  return s ? s->*clip : nullptr;
}

void playEffect(bm::AudioClipPtr SoundManager::*clip) {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->*clip);
}

void holdLoop(PropLoop loop, const bm::Component* holder, const bm::AudioClipPtr& clip) {
  auto* s = SoundManager::instance.get();
  if (!s || !holder) return;
  auto& h = holdersOf(loop);
  auto self = const_cast<bm::Component*>(holder)->weakSelf();
  // A prop is listed once however often it holds, so one release is enough to undo repeated holds.
  const bool held = std::any_of(h.holders.begin(), h.holders.end(),
                                [&](const std::weak_ptr<bm::Component>& w) { return w.lock().get() == holder; });
  if (!held) h.holders.push_back(self);
  start(*s, loop, clip);
}

void releaseLoop(PropLoop loop, const bm::Component* holder) {
  auto* s = SoundManager::instance.get();
  if (!s) return;
  auto& h = holdersOf(loop);
  h.holders.erase(std::remove_if(h.holders.begin(), h.holders.end(),
                                 [&](const std::weak_ptr<bm::Component>& w) { return w.lock().get() == holder; }),
                  h.holders.end());
  // With two fires holding, the first release leaves one entry and the crackle goes on; the second
  // leaves none and stops it.
  if (h.holders.empty()) stop(*s, loop);
}

int loopHolders(PropLoop loop) { return static_cast<int>(holdersOf(loop).holders.size()); }

bm::SpriteRenderer* spriteOf(const bm::ObjectRef& o) {
  auto* obj = o.get();
  return obj ? obj->getComponent<bm::SpriteRenderer>() : nullptr;
}

void fadeThen(const bm::ObjectRef& o, float alpha, float seconds, std::function<void()> then) {
  auto* sr = spriteOf(o);
  if (!sr) {
    if (then) then();
    return;
  }
  auto& t = bm::tweens().fade(sr, alpha, seconds).setEase(bm::Ease::Linear);
  if (then) t.onComplete(std::move(then));
}

void fadeChain(std::vector<bm::ObjectRef> objects, float alpha, float seconds, std::function<void()> done) {
  if (objects.empty()) {
    if (done) done();
    return;
  }
  // Copied, not referenced, because the erase below overwrites or destroys the front element.
  bm::ObjectRef first = objects.front();
  objects.erase(objects.begin());
  // Each fade starts when the one before completes. An object without a sprite takes no time:
  // three objects at 0.5 s with the middle one lacking a sprite finish after 1 s.
  fadeThen(first, alpha, seconds, [rest = std::move(objects), alpha, seconds, done = std::move(done)]() mutable {
    fadeChain(std::move(rest), alpha, seconds, std::move(done));
  });
}

void driftForever(bm::SceneObject& o, DriftAxis axis, float target, float speed) {
  bm::Tween& t = axis == DriftAxis::X ? bm::tweens().moveX(&o, target, speed) : bm::tweens().moveY(&o, target, speed);
  // Speed-based makes the number passed as duration count as units per second: a cloud starting at
  // height 0 with target 11.2 and speed 2.2 takes about 5.1 s a round.
  t.setSpeedBased().setEase(bm::Ease::Linear).setLoops(-1, bm::LoopType::Restart);
}

}  // namespace game::props
