// The engine core's frame: 1000 idle scene objects with one behaviour each.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Idle : bm::Behaviour {
  int ticks = 0;
  void onUpdate() override { ++ticks; }
};

void BM_FrameOf1000IdleObjects(benchmark::State& state) {
  bm::Engine::reset();
  auto& w = bm::world();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.createObject("o" + std::to_string(i))->addComponent<Idle>();
  bm::Engine::get().frame(1.0f / 60);  // starts everything
  for (auto _ : state) bm::Engine::get().frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  bm::Engine::reset();
}
BENCHMARK(BM_FrameOf1000IdleObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
