// What one frame costs as the game runs it: the real bedroom loaded from content/ at rest and
// after the child's first touch, a crowded room whose items all swing on yo-yo tweens (its
// cost per item must stay flat as the room fills), and picks and overlap queries after a
// long spell of motion (the broad phase must not have decayed meanwhile).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/GameStatics.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

using namespace bm;

namespace {

constexpr float kStep = Time::kFixedStep;

void frames(int n) {
  for (int i = 0; i < n; ++i) Engine::get().frame(kStep);
}

// The engine as the headless program sets it up, with the bedroom loaded and settled.
class Bedroom {
 public:
  Bedroom() : data_(std::filesystem::temp_directory_path() / ("bm-framebench-" + std::to_string(::getpid()))) {
    Engine::reset();
    game::resetGameStatics();
    std::filesystem::create_directories(data_);
    SetupOptions s;
    s.dataDir = data_.string();
    s.headless = true;
    s.seed = 1;
    setupEngine(s);
    std::string errors;
    ok_ = scenes().loadSceneNow("BedRoomScene", errors);
    error_ = errors;
    frames(120);  // starts, the camera's first glide, the ghost's first loop
  }
  ~Bedroom() {
    Engine::reset();
    game::resetGameStatics();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  static Vec2 screenAt(Vec2 world) {
    const Vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }

 private:
  std::filesystem::path data_;
  bool ok_ = false;
  std::string error_;
};

void BM_BedroomFrameAtRest(benchmark::State& state) {
  Bedroom room;
  if (!room.ok()) {
    state.SkipWithError(room.error().c_str());
    return;
  }
  for (auto _ : state) Engine::get().frame(kStep);
}
BENCHMARK(BM_BedroomFrameAtRest)->Unit(benchmark::kMicrosecond);

// The child's first touch brings the UI service and the pointer machinery to life: a tap on
// the ball, then everything settles (the ball drops back to the floor) before timing.
void BM_BedroomFrameAfterTap(benchmark::State& state) {
  Bedroom room;
  if (!room.ok()) {
    state.SkipWithError(room.error().c_str());
    return;
  }
  const SceneObject* ball = world().findPath("Floor/Ball");
  const Vec2 at = Bedroom::screenAt(ball ? ball->position().xy() : Vec2{-5.2f, -3.1f});
  input().touchDown(0, at);
  frames(1);
  input().touchUp(0, at);
  frames(300);
  for (auto _ : state) Engine::get().frame(kStep);
  state.counters["held"] = game::ItemMover::selectedItem ? 1 : 0;
}
BENCHMARK(BM_BedroomFrameAfterTap)->Unit(benchmark::kMicrosecond);

// ---- a crowded room ----

Sprite benchSprite(float w, float h) {
  auto s = std::make_shared<SpriteAsset>();
  s->name = "bench";
  s->width = static_cast<int>(w * 100);
  s->height = static_cast<int>(h * 100);
  return s;
}

// n draggable items, each a sprite, a box collider and the item behaviour, spread over a room
// that grows with n (about one item per two square units, like a busy room), each swinging to
// and fro on its own position tween (out-quad, yo-yo, forever).
void buildCrowd(int n, bool swing) {
  Engine::reset();
  game::resetGameStatics();
  Log::setLevel(LogLevel::Off);  // bench sprites have no image files
  World& w = world();
  w.beginBatch();
  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->setPosition({0, 0, -10});
  cam->addComponent<Camera>()->orthographicSize = 5.4f;
  const float side = std::sqrt(static_cast<float>(n) * 2.0f);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> pos(-side / 2, side / 2), reach(-1.5f, 1.5f), secs(0.6f, 1.6f);
  const Sprite spr = benchSprite(1, 1);
  std::vector<SceneObject*> items;
  for (int i = 0; i < n; ++i) {
    auto* o = w.createObject("item");
    o->setPosition({pos(rng), pos(rng), 0});
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = spr;
    sr->sortingOrder = i % 40;
    o->addComponent<BoxCollider2D>()->size = {1, 1};
    o->addComponent<game::Interactable>();
    items.push_back(o);
  }
  w.endBatch();
  if (swing)
    for (auto* o : items) {
      const Vec3 p = o->position();
      tweens().move(o, {p.x + reach(rng), p.y + reach(rng), 0}, secs(rng)).setLoops(-1, LoopType::Yoyo);
    }
  frames(2);
}

void doneWithCrowd() {
  Engine::reset();
  game::resetGameStatics();
  Log::setLevel(LogLevel::Info);
}

void BM_CrowdedRoomFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  buildCrowd(n, true);
  frames(120);  // past the first swings: the contacts have settled into their rhythm
  for (auto _ : state) Engine::get().frame(kStep);
  // Seconds of frame per item: flat from the smallest room to the largest when the cost is
  // linear.
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["contacts"] = static_cast<double>(physics().contactCount());
  state.SetComplexityN(n);
  doneWithCrowd();
}
BENCHMARK(BM_CrowdedRoomFrame)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

// ---- queries after motion ----

// A press among n items after the room swung for 1000 frames and came to rest: the hand's
// whole pick path (circle query under the finger, pick priority).
void BM_PickAfterMotion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  buildCrowd(n, true);
  auto* mover = world().createObject("ItemMover")->addComponent<game::ItemMover>();
  frames(1000);
  tweens().killAll();
  frames(1);
  std::vector<Vec3> presses;
  for (auto& o : world().objects())
    if (o->getComponent<game::Interactable>() && presses.size() < 256)
      presses.push_back(Camera::main()->worldToScreen({o->position().x, o->position().y, -10}));
  size_t i = 0, picked = 0;
  for (auto _ : state) {
    const Vec3 press = presses[i++ % presses.size()];
    physics().syncAll();  // the last pick lifted its item: the press comes after a physics step
    const auto t0 = std::chrono::steady_clock::now();
    mover->OnTouchBegin(press);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    picked += game::ItemMover::selectedItem ? 1 : 0;
    game::ItemMover::selectedItem.reset();
    game::ItemMover::stop = false;
  }
  state.counters["picked"] = static_cast<double>(picked) / static_cast<double>(state.iterations());
  doneWithCrowd();
}
BENCHMARK(BM_PickAfterMotion)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A circle overlap (radius 1) among n colliders after 1000 frames of swinging.
void BM_OverlapAfterMotion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  buildCrowd(n, true);
  frames(1000);
  tweens().killAll();
  frames(1);
  const float side = std::sqrt(static_cast<float>(n) * 2.0f);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-side / 2, side / 2);
  std::vector<Vec2> at(1024);
  for (auto& p : at) p = {pos(rng), pos(rng)};
  size_t i = 0, found = 0;
  for (auto _ : state) {
    auto hits = physics().overlapCircleAll(at[i++ & 1023], 1.0f);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  doneWithCrowd();
}
BENCHMARK(BM_OverlapAfterMotion)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
