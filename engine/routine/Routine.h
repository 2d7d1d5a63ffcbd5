// Delayed routines: C++20 coroutines owned by a component, resumed in Phase::Routines.
//   Routine ItemMover::drop() { co_await wait(0.05f); ... co_await nextFrame(); ... }
//   startRoutine(this, drop());
//
// Rules the rest of the game relies on:
// - start() runs the routine's first part at once, up to its first co_await, wherever it is
//   called from (onUpdate, a callback, or another routine during Phase::Routines).
// - A routine suspended in frame N resumes no earlier than Phase::Routines of frame N+1, so
//   nextFrame() means the next frame, wait(0) too, and a pass never resumes a routine twice.
// - wait() counts scaled game time (a time scale of 0 freezes it); waitRealtime() counts
//   real time. A wait ends in the first frame whose game time reaches start + seconds.
// - A routine ends with its owner: when the component is removed or its object destroyed,
//   the routine is never resumed again, and its coroutine frame is freed at the end of that
//   frame, after the owner's onDestroy but while the owner still exists (so locals of the
//   routine may still touch it in their destructors). Routines keep running while the owner
//   is inactive or disabled.
// - A routine may co_await another Routine: the inner one starts at once and the outer one
//   resumes when it ends; an exception in the inner one comes out of the co_await.
// - An exception escaping a routine is caught, logged as an error naming the owner's object
//   path, and ends that routine only.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace bm {

class Component;

class Routine {
 public:
  enum class WaitKind : uint8_t { None, Frame, Scaled, Realtime };

  struct promise_type {
    // The outermost routine of a chain of co_awaited routines holds the chain's state.
    promise_type* root = this;
    std::coroutine_handle<promise_type> leaf;          // innermost suspended routine (root only)
    std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one
    WaitKind waitKind = WaitKind::None;                // root only
    double waitUntil = 0;
    uint64_t waitFrame = 0;  // frame in which it suspended
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }

  // co_await of a routine inside another: runs it to its end, then continues.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  Awaiter operator co_await() const& noexcept { return {h_}; }
  Awaiter operator co_await() const&& noexcept { return {h_}; }

  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// The awaitables. They work only inside a Routine.
struct WaitAwaiter {
  Routine::WaitKind kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
inline WaitAwaiter wait(float seconds) { return {Routine::WaitKind::Scaled, seconds}; }
inline WaitAwaiter waitRealtime(float seconds) { return {Routine::WaitKind::Realtime, seconds}; }
inline WaitAwaiter nextFrame() { return {Routine::WaitKind::Frame, 0}; }

// Identifies one started routine, to stop it alone.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

class Routines : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Routines;
  Routines();
  ~Routines() override;

  // Runs r's first part now (see the top of the file). A null owner is refused (logged).
  RoutineId start(Component* owner, Routine r);
  // Calls fn once, delaySeconds of scaled game time from now, unless the owner is gone.
  RoutineId invoke(Component* owner, float delaySeconds, std::function<void()> fn);
  void stop(RoutineId id);
  void stopAll(Component* owner);
  bool isRunning(RoutineId id) const;
  int count() const;  // routines and delayed calls still running for live owners

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  struct Entry {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;  // for matching only; never dereferenced unless alive
    Routine::Handle handle;
    uint64_t id = 0;
    bool running = false;  // on the call stack: its frame is freed when it suspends
    bool stopped = false;
  };
  static bool ownerAlive(const Entry& e);
  void resumeEntry(Entry& e);
  void afterRun(Entry& e);
  void freeEntry(Entry& e);
  void sweepDead();
  void compact();
  void runPass();

  std::vector<std::unique_ptr<Entry>> entries_;
  World* world_;  // outlives every service; its release hook frees dead owners' frames
  int releaseHook_ = 0;
  uint64_t nextId_ = 1;
  int passDepth_ = 0;
};

inline Routines& routines() { return Engine::get().service<Routines>(); }
inline void startRoutine(Component* owner, Routine r) { routines().start(owner, std::move(r)); }

}  // namespace bm
