// Speed of the tweens: one frame's step of 1000 running move tweens (goal: at most 100 us on
// one core), alone and as part of a whole engine frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

using namespace bm;

namespace {

constexpr int kTweens = 1000;

// kTweens objects, each with one move tween that loops forever (so the set never shrinks).
// With rooms > 0 they are spread as children of that many moved and scaled room objects,
// as items in the house are, which makes each world move go through the parent's transform.
void buildScene(int rooms) {
  Engine::reset();
  World& w = world();
  std::vector<SceneObject*> parents;
  for (int r = 0; r < rooms; ++r) {
    auto* room = w.createObject("room" + std::to_string(r));
    room->setPosition({static_cast<float>(r) * 20, 0, 0});
    room->setLocalScale({1.5f, 1.5f, 1});
    parents.push_back(room);
  }
  for (int i = 0; i < kTweens; ++i) {
    auto* o = w.createObject("item" + std::to_string(i), parents.empty() ? nullptr : parents[i % rooms]);
    tweens()
        .move(o, {static_cast<float>(i % 17), static_cast<float>(i % 5), 0}, 0.5f + (i % 7) * 0.1f)
        .setLoops(-1, LoopType::Yoyo);
  }
  Engine::get().frame(1.0f / 60);  // past the frame they were made in
}

void tweenPhase(benchmark::State& state) {
  buildScene(static_cast<int>(state.range(0)));
  Tweens& t = tweens();
  for (auto _ : state) t.onPhase(Phase::Tweens);
  state.counters["tweens"] = t.activeCount();
  Engine::reset();
}
BENCHMARK(tweenPhase)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void engineFrame(benchmark::State& state) {
  buildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) Engine::get().frame(1.0f / 60);
  state.counters["tweens"] = tweens().activeCount();
  Engine::reset();
}
BENCHMARK(engineFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
