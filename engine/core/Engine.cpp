// The engine entry point and the frame order (documented in Engine.h).
#include "engine/core/Engine.h"

#include "engine/core/StaticReset.h"

namespace bm {
namespace {
std::unique_ptr<Engine>& holder() {
  static std::unique_ptr<Engine> e;
  return e;
}
}  // namespace

Engine& Engine::get() {
  auto& h = holder();
  if (!h) h.reset(new Engine());
  return *h;
}

void Engine::reset() {
  holder().reset();
  // After the teardown: a behaviour's onDestroy may still clear a lock on its way out.
  runStaticResets();
}

Engine::~Engine() {
  appStopping();
  // Objects go first: their components may still talk to services while they are torn down.
  world_.clear();
  for (int i = static_cast<int>(ServiceSlot::Count) - 1; i >= 0; --i) services_[i].reset();
}

void Engine::phase(Phase p) {
  for (auto& s : services_)
    if (s) s->onPhase(p);
}

void Engine::frame(float realSeconds) {
  time_.advance(realSeconds);
  phase(Phase::BeginFrame);
  world_.startPending();
  phase(Phase::Physics);
  world_.updateBehaviours();
  phase(Phase::Routines);
  phase(Phase::Tweens);
  phase(Phase::Animation);
  world_.lateUpdateBehaviours();
  phase(Phase::Render);
  world_.flushDestroyed();
  phase(Phase::EndFrame);
}

void Engine::sceneLeaving() {
  for (auto& s : services_)
    if (s) s->onSceneLeaving();
}

void Engine::sceneEntered() {
  for (auto& s : services_)
    if (s) s->onSceneEntered();
}

void Engine::appStopping() {
  for (auto& s : services_)
    if (s) s->onAppStopping();
}

void Engine::sceneUnloaded() {
  for (auto& s : services_)
    if (s) s->onSceneUnloaded();
}

}  // namespace bm
