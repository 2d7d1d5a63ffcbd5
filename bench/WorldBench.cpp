// Speed of the drag-and-place world: the pick under the finger in a crowded room, the floor
// ordering pass over a large group of touching items, and one whole frame of a room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

using namespace bm;
using game::Interactable;

namespace {

Sprite sprite(float w, float h) {
  auto s = std::make_shared<SpriteAsset>();
  s->name = "bench";
  s->width = static_cast<int>(w * 100);
  s->height = static_cast<int>(h * 100);
  return s;
}

struct Room {
  game::ItemMover* mover = nullptr;
  Camera* camera = nullptr;
};

// Camera, background, touch broadcast and hand, built as a scene file would be.
Room makeRoom(float width = 36) {
  World& w = world();
  Room r;
  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->setPosition({0, 0, -10});
  r.camera = cam->addComponent<Camera>();
  r.camera->orthographicSize = 5.4f;
  cam->addComponent<game::CameraController>();
  auto* bg = w.createObject("Background");
  bg->addComponent<SpriteRenderer>()->sprite = sprite(width, 10.8f);
  auto* ms = w.createObject("MainScript")->addComponent<game::MainScript>();
  ms->bgTransform = bg;
  ms->minimumSortingOrderForScene = 10;
  auto* left = w.createObject("LeftStop");
  left->setPosition({-width / 2 + 1, 0, 0});
  auto* right = w.createObject("RightStop");
  right->setPosition({width / 2 - 1, 0, 0});
  r.mover = w.createObject("ItemMover")->addComponent<game::ItemMover>();
  r.mover->leftStop = left;
  r.mover->rightStop = right;
  return r;
}

Interactable* makeItem(Vec3 pos, int order, Vec2 size = {1, 1}) {
  World& w = world();
  auto* o = w.createObject("item");
  o->setPosition(pos);
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->sprite = sprite(size.x, size.y);
  sr->sortingOrder = order;
  auto* part = w.createObject("part", o);
  auto* psr = part->addComponent<SpriteRenderer>();
  psr->sprite = sprite(0.2f, 0.2f);
  psr->sortingOrder = order + 1;
  o->addComponent<BoxCollider2D>()->size = size;
  return o->addComponent<Interactable>();
}

void quiet() {
  bm::Engine::reset();
  Log::setLevel(LogLevel::Off);  // bench sprites have no image files
}

void done() {
  Engine::reset();
  Log::setLevel(LogLevel::Info);
}

// A press on an item among n, through the hand's whole pick path. The pick itself moves the
// item it takes, and any move makes the physics service bring every collider up to date at
// the next query (an engine cost, measured apart below), so the broad phase is brought up to
// date outside the timed part, as it is when the press arrives right after the physics step.
struct PickRoom {
  Room room;
  std::vector<Vec3> presses;
};

PickRoom makePickRoom(int n) {
  world().beginBatch();
  PickRoom pr{makeRoom(200), {}};
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(-90, 90), y(-5, 5);
  std::vector<Vec3> centres;
  for (int i = 0; i < n; ++i) {
    centres.push_back({x(rng), y(rng), 0});
    makeItem(centres.back(), i % 40);
  }
  world().endBatch();
  Engine::get().frame(1.0f / 60);
  // The pick turns the press into world space through the camera; points off the window
  // convert just the same.
  for (int i = 0; i < 256; ++i) {
    const Vec3 c = centres[static_cast<size_t>(i * 7919) % centres.size()];
    pr.presses.push_back(pr.room.camera->worldToScreen({c.x, c.y, -10}));
  }
  return pr;
}

void emptyHand() {
  game::ItemMover::selectedItem.reset();
  game::ItemMover::stop = false;
}

void BM_PickAmongItems(benchmark::State& state) {
  quiet();
  PickRoom pr = makePickRoom(static_cast<int>(state.range(0)));
  size_t i = 0, picked = 0;
  for (auto _ : state) {
    const Vec3 press = pr.presses[i++ & 255];
    physics().syncAll();
    const auto t0 = std::chrono::steady_clock::now();
    pr.room.mover->OnTouchBegin(press);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    picked += game::ItemMover::selectedItem ? 1 : 0;
    emptyHand();
  }
  state.counters["picked"] = static_cast<double>(picked) / static_cast<double>(state.iterations());
  done();
}
BENCHMARK(BM_PickAmongItems)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same press when something in the room moved since the physics step (a tween, the
// camera): the query first brings all n colliders up to date.
void BM_PickAfterTheRoomMoved(benchmark::State& state) {
  quiet();
  PickRoom pr = makePickRoom(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    pr.room.mover->OnTouchBegin(pr.presses[i++ & 255]);
    emptyHand();
  }
  done();
}
BENCHMARK(BM_PickAfterTheRoomMoved)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Floor ordering from one end of a row of n items, each touching its neighbours.
void BM_FloorOrdering(benchmark::State& state) {
  quiet();
  const int n = static_cast<int>(state.range(0));
  world().beginBatch();
  makeRoom();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> y(-0.3f, 0.3f);
  std::vector<Interactable*> row;
  for (int i = 0; i < n; ++i) row.push_back(makeItem({i * 0.6f, y(rng), 0}, 0));
  world().endBatch();
  Engine::get().frame(1.0f / 60);
  physics().syncAll();
  for (auto _ : state) {
    row.front()->ChangeMySortingOrderAccordingToWorld();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(n);
  done();
}
BENCHMARK(BM_FloorOrdering)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond)->Complexity();

// One frame of a bedroom-sized room (15 items, shelves, a bin, floor strips) while the
// child drags an item back and forth; nothing is drawn.
void BM_RoomFrame(benchmark::State& state) {
  quiet();
  World& w = world();
  w.beginBatch();
  Room room = makeRoom();
  auto* sound = w.createObject("SoundManager");
  sound->addComponent<game::SoundManager>();
  for (float gy : {-4.2f, -3.4f, -2.6f}) {
    auto* g = w.createObject("Ground");
    g->setTag("Ground");
    g->setPosition({0, gy, 0});
    auto* box = g->addComponent<BoxCollider2D>();
    box->size = {36, 0.6f};
    box->isTrigger = true;
  }
  std::vector<game::PlacingObjectData*> areas;
  for (float ax : {-8.0f, 4.0f, 10.0f}) {
    auto* a = w.createObject("Shelf");
    a->setPosition({ax, 1.5f, 0});
    auto* box = a->addComponent<BoxCollider2D>();
    box->size = {4, 1};
    box->isTrigger = true;
    auto* p = a->addComponent<game::PlacingObjectData>();
    for (int i = 0; i < 3; ++i) {
      auto* pt = w.createObject("point", a);
      pt->setLocalPosition({-1.2f + 1.2f * i, 0, 0});
      p->arrayOfPoints.emplace_back(pt);
    }
    areas.push_back(p);
  }
  std::vector<Interactable*> items;
  for (int i = 0; i < 15; ++i) {
    auto* it = makeItem({-12.0f + 1.7f * i, -3.0f + 0.3f * (i % 3), 0}, 0);
    it->isAlreadyOnGround = true;
    for (auto* a : areas) it->arrayOfAreasToCollideWith.emplace_back(a->getComponent<Collider>());
    items.push_back(it);
  }
  w.endBatch();
  Engine::get().frame(1.0f / 60);

  auto& in = input();
  const Vec3 start = room.camera->worldToScreen({items[7]->obj().position().x, items[7]->obj().position().y, -10});
  in.touchDown(0, {start.x, start.y});
  Engine::get().frame(1.0f / 60);
  size_t i = 0;
  for (auto _ : state) {
    const float dx = (i++ & 32) ? 3.0f : -3.0f;
    in.touchMove(0, {start.x + dx * static_cast<float>(i & 31), start.y + 20.0f * static_cast<float>(i & 7)});
    Engine::get().frame(1.0f / 60);
  }
  state.counters["held"] = game::ItemMover::selectedItem ? 1 : 0;
  done();
}
BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
