// Physics speed: circle overlap among many colliders, the press pick among a room's items,
// and the per-frame cost of dragging one item through a crowded room (sync and contacts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace bm;

namespace {

// n colliders, boxes and circles about one unit across, spread so that each unit of area
// holds about half a collider (a busy room), in a square centred on the origin.
float populate(int n, uint32_t seed = 7) {
  World& w = Engine::get().world();
  const float side = std::sqrt(static_cast<float>(n) * 2.0f);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-side / 2, side / 2), size(0.4f, 1.4f), z(-1, 1), turn(0, 360);
  for (int i = 0; i < n; ++i) {
    auto* o = w.createObject("item");
    o->setPosition({pos(rng), pos(rng), z(rng)});
    if (i % 2) {
      o->addComponent<CircleCollider2D>()->radius = size(rng) / 2;
    } else {
      o->setEulerAngles({0, 0, turn(rng)});
      o->addComponent<BoxCollider2D>()->size = {size(rng), size(rng)};
    }
  }
  physics().syncAll();
  return side;
}

std::vector<Vec2> probes(float side, int n = 1024) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-side / 2, side / 2);
  std::vector<Vec2> out(n);
  for (auto& p : out) p = {pos(rng), pos(rng)};
  return out;
}

void BM_OverlapCircleAll(benchmark::State& state) {
  const float side = populate(static_cast<int>(state.range(0)));
  const auto at = probes(side);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    auto hits = physics().overlapCircleAll(at[i++ & 1023], 1.0f);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  Engine::reset();
}
BENCHMARK(BM_OverlapCircleAll)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_PickTopmost(benchmark::State& state) {
  const float side = populate(static_cast<int>(state.range(0)));
  const auto at = probes(side);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(physics().topmostAt(at[i++ & 1023]));
  Engine::reset();
}
BENCHMARK(BM_PickTopmost)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RaycastDown(benchmark::State& state) {
  const float side = populate(static_cast<int>(state.range(0)));
  const auto at = probes(side);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(physics().raycastAll(at[i++ & 1023], {0, -1}).size());
  Engine::reset();
}
BENCHMARK(BM_RaycastDown)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One dragged item moves every frame; the rest stand still: the physics phase re-syncs
// (a scan, no rebuild), moves one proxy, re-tests that item's pairs and reports the stays
// of every touching pair.
void BM_DragFrame(benchmark::State& state) {
  const float side = populate(static_cast<int>(state.range(0)));
  auto* dragged = Engine::get().world().createObject("dragged");
  dragged->addComponent<BoxCollider2D>()->size = {1, 1};
  const auto at = probes(side);
  physics().step();
  size_t i = 0;
  for (auto _ : state) {
    dragged->setPosition({at[i & 1023].x, at[i & 1023].y, 0});
    ++i;
    physics().onPhase(Phase::Physics);  // what a frame does: sync (with the field check), contacts
  }
  state.counters["pairs"] = static_cast<double>(physics().contactCount());
  Engine::reset();
}
BENCHMARK(BM_DragFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
