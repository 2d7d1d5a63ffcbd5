// The dining room at its busiest: the jug pouring into a glass, the bubble machine blowing
// and the oven baking, one whole frame of logic at a time (headless, no drawing). The frame
// is held to the bedroom's room-frame goal of 0.3 ms. Allocations are counted per frame,
// and for a running particle effect on its own, which should make none once it is going.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/ForBaking.h"
#include "game/activities/JucierMachine.h"
#include "game/activities/LockerObject.h"
#include "game/core/GameManager.h"
#include "game/flow/RatePrompt.h"
#include "engine/settings/Settings.h"

namespace {
std::atomic<long long> gAllocs{0};
}  // namespace

// The counting allocator replaces the global one for this program; GCC cannot see that the
// frees below match it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace bm;

SceneObject* find(const char* path) { return world().findPath(path); }

void step() { Engine::get().frame(1.0f / 60.0f); }

void tapWorld(Vec3 p) {
  Camera* cam = Camera::main();
  const Vec3 s = cam->worldToScreen({p.x, p.y, cam->obj().position().z});
  input().touchDown(0, {s.x, s.y});
  step();
  input().touchUp(0, {s.x, s.y});
  step();
}

struct BusyKitchen {
  game::JucierMachine* machine = nullptr;
  game::FillingGlass* glass = nullptr;
  game::ForBaking* oven = nullptr;
  SpriteRenderer* glow = nullptr;

  bool start(std::string& why) {
    Engine::reset();
    SetupOptions o;
    o.contentDir = defaultContentDir();
    o.generatedDir = defaultGeneratedDir();
    o.dataDir = (std::filesystem::temp_directory_path() / "bm-kitchen-bench").string();
    o.headless = true;
    o.seed = 3;
    setupEngine(o);
    Log::setLevel(LogLevel::Off);
    settings().setInt(game::RatePrompt::kDoneKey, 1);  // the grown-up answered it long ago
    if (!scenes().loadSceneNow("DinningScene", why)) return false;
    for (int i = 0; i < 3; ++i) step();
    machine = find("Kitchen/Juicer")->getComponent<game::JucierMachine>();
    oven = find("Kitchen/Oven")->getComponent<game::ForBaking>();
    glow = find("Kitchen/Oven/Glow")->getComponent<SpriteRenderer>();
    auto* door = find("Kitchen/Oven/Door")->getComponent<game::LockerObject>();
    // The chicken goes in, the door shuts, and the oven's panel is tapped.
    find("Furniture/Table/Left/P2/Chicken")->setParent(find("Kitchen/Oven/Inside/P1"), false);
    find("Kitchen/Oven/Inside/P1/Chicken")->setLocalPosition({0, 0, 0});
    door->CurrentState(game::lockerState::close);
    Camera::main()->obj().setPosition({-9, 0, -10});
    for (int i = 0; i < 80; ++i) step();
    tapWorld({-10.4f, 2.3f, 0});
    if (!oven->isBaking()) {
      why = std::string("the oven did not start baking") + (oven->isReady() ? " (ready)" : " (not ready)") +
            (game::GameManager::Instance().ForUI ? " (a panel holds the input)" : "");
      return false;
    }
    // A jug of juice, held, its spout over the glass.
    refill();
    find("Kitchen/Juicer/JugSlot/P1/JuiceJug/Spout")->setActive(true);
    SceneObject* g = find("Furniture/Table/Left/P1/Glass");
    glass = g->getComponent<game::FillingGlass>();
    g->setPosition(find("Kitchen/Juicer/JugSlot/P1/JuiceJug/Spout")->position() + Vec3{0.7f, -0.5f, 0});
    for (int i = 0; i < 30; ++i) step();
    auto* stream = find("Kitchen/Juicer/JugSlot/P1/JuiceJug/Picture/Stream")->getComponent<ParticleSystem>();
    if (!stream->isPlaying()) {
      why = "the jug is not pouring";
      return false;
    }
    return true;
  }

  // Keeps everything going: a fresh jug, an empty glass, the bake started over.
  void refill() {
    machine->isEmpty = false;
    auto* juice = machine->juiceLayer->getComponent<SpriteRenderer>();
    juice->color = Color{1, 1, 1, 1};
    game::setLayerHeight(juice, game::JucierMachine::kFullJug);
    if (glass) {
      glass->ResetMe();
      machine->StartFilling();
    }
    if (glow) glow->color.a = 0;
  }
};

// Stops the pour and lets the bake run out.
void machineIdle(BusyKitchen& k) {
  find("Furniture/Table/Left/P1/Glass")->setPosition({30, 0, 0});
  k.machine->StopFilling();
  find("Kitchen/Juicer/JugSlot/P1/JuiceJug/Spout")->setActive(false);
  for (int i = 0; i < 300; ++i) step();
}

void BM_KitchenFrame(benchmark::State& state) {
  BusyKitchen k;
  std::string why;
  if (!k.start(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    if (frames % 120 == 119) {
      state.PauseTiming();
      k.refill();
      state.ResumeTiming();
    }
    const long long before = gAllocs.load(std::memory_order_relaxed);
    step();
    allocs += gAllocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["baking"] = k.oven->isBaking() ? 1 : 0;
  Engine::reset();
}
BENCHMARK(BM_KitchenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same room left alone (the bubbles still blow), to tell the machines' share.
void BM_DiningIdleFrame(benchmark::State& state) {
  BusyKitchen k;
  std::string why;
  k.start(why);
  machineIdle(k);
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long before = gAllocs.load(std::memory_order_relaxed);
    step();
    allocs += gAllocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  Engine::reset();
}
BENCHMARK(BM_DiningIdleFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ParticlesRunning(benchmark::State& state) {
  Engine::reset();
  SceneObject* o = world().createObject("Bubbles");
  auto* ps = o->addComponent<ParticleSystem>();
  ps->rateOverTime = 40;
  ps->startLifetime = 3;
  ps->maxParticles = 200;
  ps->play();
  for (int i = 0; i < 600; ++i) ps->simulate(1.0f / 60.0f);  // running, at its steady count
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long before = gAllocs.load(std::memory_order_relaxed);
    ps->simulate(1.0f / 60.0f);
    allocs += gAllocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["particles"] = ps->particleCount();
  Engine::reset();
}
BENCHMARK(BM_ParticlesRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
