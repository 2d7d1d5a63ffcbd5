// Delayed routines: the coroutine plumbing and the Routines service that resumes them.
#include "engine/routine/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bm {

// ---- coroutine plumbing ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // An inner routine ended: the one awaiting it carries on at once.
    p.root->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  promise_type& c = child.promise();
  c.root = parent.promise().root;
  c.continuation = parent;
  c.root->leaf = child;
  return child;  // start the inner routine now
}

void Routine::Awaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type* root = h.promise().root;
  const Time& t = gameTime();
  root->leaf = h;
  root->waitKind = kind;
  root->waitFrame = t.frameCount();
  root->waitUntil = (kind == Routine::WaitKind::Realtime ? t.unscaledTime() : t.time()) + static_cast<double>(seconds);
}

// ---- service ----

namespace {

Routine delayedCall(float seconds, std::function<void()> fn) {
  co_await wait(seconds);
  if (fn) fn();
}

std::string describeOwner(const std::weak_ptr<Component>& owner) {
  auto c = owner.lock();
  if (!c || !c->object()) return "(destroyed object)";
  return c->object()->path();
}

std::string describeError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Waits end a hair early rather than a frame late when the sum of frame times lands a
// rounding error short of the target.
constexpr double kTimeSlack = 1e-6;

bool isDue(const Routine::promise_type& p, const Time& t) {
  if (p.waitFrame >= t.frameCount()) return false;
  switch (p.waitKind) {
    case Routine::WaitKind::Scaled: return t.time() + kTimeSlack >= p.waitUntil;
    case Routine::WaitKind::Realtime: return t.unscaledTime() + kTimeSlack >= p.waitUntil;
    default: return true;
  }
}

}  // namespace

Routines::Routines() : world_(&Engine::get().world()) {
  releaseHook_ = world_->addReleaseHook([this] { sweepDead(); });
}

Routines::~Routines() {
  world_->removeReleaseHook(releaseHook_);
  for (auto& e : entries_) freeEntry(*e);
}

bool Routines::ownerAlive(const Entry& e) {
  auto c = e.owner.lock();
  return c && !c->isRemoved() && c->object() && !c->object()->isDestroying();
}

RoutineId Routines::start(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!owner) {
    logError("Routines: a routine was started without an owner component; it does not run");
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<Entry>();
  entry->owner = owner->weakSelf();
  entry->ownerRaw = owner;
  entry->handle = h;
  entry->id = nextId_++;
  if (!ownerAlive(*entry)) {
    // Removed, destroyed, or never attached to an object: nothing may run for it.
    const char* why = owner->isRemoved()              ? "its component was removed"
                      : !owner->object()              ? "its component is on no object"
                                                      : "its object is being destroyed";
    logDebug("Routines: a routine of " + describeOwner(entry->owner) + " not started: " + why);
    h.destroy();
    return {};
  }
  h.promise().leaf = h;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  const RoutineId id{e.id};
  resumeEntry(e);
  return id;
}

RoutineId Routines::invoke(Component* owner, float delaySeconds, std::function<void()> fn) {
  return start(owner, delayedCall(delaySeconds, std::move(fn)));
}

void Routines::resumeEntry(Entry& e) {
  Routine::promise_type& p = e.handle.promise();
  // A foreign awaitable leaves these as they are: treat its suspension as "next frame".
  p.waitKind = Routine::WaitKind::Frame;
  p.waitFrame = gameTime().frameCount();
  e.running = true;
  p.leaf.resume();
  e.running = false;
  afterRun(e);
}

void Routines::afterRun(Entry& e) {
  Routine::promise_type& p = e.handle.promise();
  if (e.handle.done()) {
    if (p.error)
      logError("Routine of " + describeOwner(e.owner) + " ended by an exception: " + describeError(p.error));
    freeEntry(e);
  } else if (e.stopped || !ownerAlive(e)) {
    freeEntry(e);
  }
}

void Routines::freeEntry(Entry& e) {
  // Clear first: the frame's locals may call back into this service while they go.
  Routine::Handle h = e.handle;
  e.handle = nullptr;
  e.stopped = true;
  if (h) h.destroy();
}

void Routines::stop(RoutineId id) {
  if (!id) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.id != id.value || !e.handle) continue;
    e.stopped = true;
    if (!e.running) freeEntry(e);
    return;
  }
}

void Routines::stopAll(Component* owner) {
  if (!owner) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.ownerRaw != owner || !e.handle) continue;
    e.stopped = true;
    if (!e.running) freeEntry(e);  // a running one goes when it next suspends
  }
}

bool Routines::isRunning(RoutineId id) const {
  if (!id) return false;
  for (auto& e : entries_)
    if (e->id == id.value) return e->handle && !e->stopped && ownerAlive(*e);
  return false;
}

int Routines::count() const {
  int n = 0;
  for (auto& e : entries_)
    if (e->handle && !e->stopped && ownerAlive(*e)) ++n;
  return n;
}

void Routines::runPass() {
  ++passDepth_;
  const Time& t = gameTime();
  // Routines started during the pass are appended; they suspended in this frame, so they
  // are not due and the growing size does no harm.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || e.running) continue;
    if (e.stopped || !ownerAlive(e)) {
      freeEntry(e);
      continue;
    }
    if (isDue(e.handle.promise(), t)) resumeEntry(e);
  }
  --passDepth_;
  compact();
}

void Routines::sweepDead() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.handle && !e.running && (e.stopped || !ownerAlive(e))) freeEntry(e);
  }
}

void Routines::compact() {
  if (passDepth_ > 0) return;
  for (auto& e : entries_)
    if (e->running) return;  // called back from inside a routine: later
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) { return !e->handle; }),
                 entries_.end());
}

void Routines::onPhase(Phase p) {
  switch (p) {
    case Phase::Routines: runPass(); break;
    case Phase::EndFrame: compact(); break;
    default: break;
  }
}

void Routines::onSceneUnloaded() {
  // The old scene's owners are gone by now; their routines go with them.
  sweepDead();
  compact();
}

}  // namespace bm
