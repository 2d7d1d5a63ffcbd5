// The engine's one entry point. Engine::get() reaches the world, time and every service
// (input, physics, tweens, routines, audio, drawing, ...). Services are made on first use,
// so a test that needs only physics builds only physics.
//
// Order of one frame (Engine::frame), the single place where it is defined:
//   1. time advances (real or fixed step; scaled by the time scale)
//   2. BeginFrame   input: platform or injected events become this frame's touch state
//   3. onStart      of behaviours that have not started yet (creation order)
//   4. Physics      collider transforms are synced, contacts (enter/stay/exit) and
//                   pointer press/drag/release notifications on colliders are delivered
//   5. onUpdate     of every active, enabled behaviour (creation order)
//   6. Routines     delayed routines and delayed calls whose wait is over resume
//   7. Tweens       tweens advance; start and completion callbacks run
//   8. Animation    animation players advance; clip events call their operations
//   9. onLateUpdate
//  10. Render       UI layout and drawing (nothing when headless without a screenshot)
//  11. end of frame objects destroyed this frame go (onDisable, onDestroy); then
//                   EndFrame: a requested scene load happens here
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace bm {

enum class Phase { BeginFrame, Physics, Routines, Tweens, Animation, Render, EndFrame };

// Slots fix the order in which services see each phase.
enum class ServiceSlot : int {
  Settings, Device, Assets, Input, Camera, Physics, Routines, Tweens, Audio, Animation, UI, PointerRoute, Render, Scenes,
  Count
};

class Service {
 public:
  virtual ~Service() = default;
  virtual void onPhase(Phase) {}
  // Called after the old scene's objects are gone and before the new one is built.
  virtual void onSceneUnloaded() {}
};

class Engine {
 public:
  static Engine& get();
  // Tears the engine down and makes a fresh one (tests; the program at exit), then puts every
  // static registered with ResetWithEngine back to its start value (StaticReset.h).
  static void reset();

  World& world() { return world_; }
  Time& time() { return time_; }

  template <class S>
  S& service() {
    auto& slot = services_[static_cast<int>(S::kSlot)];
    if (!slot) slot = std::make_unique<S>();
    return static_cast<S&>(*slot);
  }
  template <class S>
  S* findService() {
    return static_cast<S*>(services_[static_cast<int>(S::kSlot)].get());
  }
  template <class S>
  void installService(std::unique_ptr<S> s) { services_[static_cast<int>(S::kSlot)] = std::move(s); }

  // Runs one frame of the given real length (see the order above).
  void frame(float realSeconds);
  void sceneUnloaded();

  ~Engine();

 private:
  Engine() = default;
  void phase(Phase p);
  World world_;
  Time time_;
  std::array<std::unique_ptr<Service>, static_cast<int>(ServiceSlot::Count)> services_;
};

inline World& world() { return Engine::get().world(); }
inline Time& gameTime() { return Engine::get().time(); }

}  // namespace bm
