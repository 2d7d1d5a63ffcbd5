// The engine's one entry point. Engine::get() reaches the world, time and every service
// (input, physics, tweens, routines, audio, drawing, ...). Services are made on first use,
// so a test that needs only physics builds only physics.
//
// Order of one frame (Engine::frame), the single place where it is defined. Within a phase,
// services act in ServiceSlot order (below); behaviours in creation order.
//   1. time        advances (real or fixed step; scaled by the time scale)
//   2. BeginFrame  Input: fed or replayed events become this frame's touches and back key
//                  Audio: the sound backend moves on by the real frame time
//                  UI: button bounces (real time), layout of every active canvas, the
//                      primary pointer pressed onto buttons; reports to the PointerRoute
//                  PointerRoute: decides whether the UI has the press that just went down
//                  Render: after a scene was built, preloads every image it names (once)
//   3. onStart     of behaviours that have not started yet
//   4. Physics     Rooms: on a room's first frame, what the child left there is put back
//                  Physics: collider shapes follow their objects; while game time runs,
//                  contacts (exits, enters, stays); then press / drag / release
//                  notifications on the collider drawn in front under the pointer, unless
//                  the UI has the press
//   5. onUpdate    of every active, enabled behaviour (the touch broadcast, polling behaviours)
//   6. Routines    Routines: delayed routines and delayed calls whose wait is over resume
//   7. Tweens      Tweens: advance in scaled time; start and completion callbacks run
//   8. Animation   Animation: animation players advance, clip events call their operations;
//                  Render: particle effects advance
//   9. onLateUpdate
//  10. Render      Render: with a window, the world sorted and drawn, then the overlays (the
//                  UI lays out again and draws, the debug overlay); headless, nothing
//  11. end         objects destroyed this frame go (onDisable, onDestroy); then EndFrame:
//                  Routines: finished routines are freed
//                  Scenes: a requested scene load happens (the old scene goes, services hear
//                  onSceneUnloaded, the new one is built), or a background load moves on
// Settings, Device, Assets and Camera (the screen) act in no phase: they answer when asked.
// docs/services.md lists every service with its accessor.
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
  Settings, Device, Assets, Input, Camera, Rooms, Physics, Routines, Tweens, Audio, Animation, UI, PointerRoute, Render, Scenes,
  Count
};

class Service {
 public:
  virtual ~Service() = default;
  virtual void onPhase(Phase) {}
  // Called after the old scene's objects are gone and before the new one is built.
  virtual void onSceneUnloaded() {}
  // Called while the scene about to be replaced is still whole (the room's memory saves it).
  virtual void onSceneLeaving() {}
  // Called once a new scene's objects are in, before any of them has started.
  virtual void onSceneEntered() {}
  // The program stops or goes to the background: whatever must outlive it is written now.
  virtual void onAppStopping() {}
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
  void sceneLeaving();
  void sceneEntered();
  // The platform says the program stops or goes to the background (also on the way out of
  // Engine::reset, while the world is still whole).
  void appStopping();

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
