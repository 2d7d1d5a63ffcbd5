// One frame of logic of the bedroom as a child plays it with the characters: the panel open,
// all four characters out in the room, two of them holding things, and one being carried
// back and forth over the room and the panel. Nothing is drawn.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameStatics.h"
#include "game/world/ItemMover.h"

namespace {

namespace fs = std::filesystem;
using namespace bm;

void frames(int n) {
  for (int i = 0; i < n; ++i) Engine::get().frame(1.0f / 60);
}

Vec2 screenOf(Vec3 w) {
  const Vec3 s = Camera::main()->worldToScreen({w.x, w.y, -10});
  return {s.x, s.y};
}

void carry(Vec3 from, Vec3 to) {
  auto& in = input();
  in.touchDown(0, screenOf(from));
  frames(1);
  for (int i = 1; i <= 6; ++i) {
    in.touchMove(0, screenOf(from + (to - from) * (static_cast<float>(i) / 6)));
    frames(1);
  }
  in.touchUp(0, screenOf(to));
  frames(60);
}

void BM_BedroomFrameWithCharactersOut(benchmark::State& state) {
  Log::setLevel(LogLevel::Off);
  const fs::path data = fs::temp_directory_path() / ("boomanor-bench-" + std::to_string(::getpid()));
  fs::create_directories(data);
  game::resetGameStatics();
  SetupOptions o;
  o.dataDir = data.string();
  o.headless = true;
  o.seed = 1;
  setupEngine(o);
  std::string errors;
  if (!scenes().loadSceneNow("BedRoomScene", errors)) {
    state.SkipWithError(errors.c_str());
    return;
  }
  frames(2);
  auto* bar = game::CharacterBarController::instance.get();
  bar->OpenPanel();
  frames(60);

  // Everyone out onto the floor, side by side in view; a cup and a book into two hands.
  std::vector<game::CharacterManager*> cast;
  for (auto* c : world().findObjectsOfType<game::CharacterManager>()) cast.push_back(c);
  float x = -7;
  for (auto* c : cast) {
    carry(c->obj().position() + Vec3(0, 1, 0), {x, -2.3f, 0});
    x += 3.2f;
  }
  if (auto* cup = world().findPath("Furniture/Shelf1/Area/P1/Cup"))
    carry(cup->position() + Vec3(0, 0.3f, 0), cast[1]->hand(0)->position() + Vec3(0, 0.3f, 0));
  if (auto* book = world().findPath("Furniture/Shelf2/Area/P1/BookRed"))
    carry(book->position() + Vec3(0, 0.3f, 0), cast[2]->hand(1)->position() + Vec3(0, 0.3f, 0));
  int out = 0;
  for (auto* c : cast) out += c->isInCharacterBar ? 0 : 1;

  // The child carries the first one about, down over the open panel and up again.
  auto& in = input();
  const Vec3 grip = cast[0]->obj().position() + Vec3(0, 1, 0);
  const Vec2 start = screenOf(grip);
  in.touchDown(0, start);
  frames(1);
  size_t i = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(i++ % 120) / 120.0f;
    const float s = t < 0.5f ? t * 2 : 2 - t * 2;
    in.touchMove(0, {start.x + 300 * s, start.y - 260 * s});
    Engine::get().frame(1.0f / 60);
  }
  state.counters["charactersOut"] = out;
  state.counters["held"] = game::ItemMover::selectedItem ? 1 : 0;
  in.touchUp(0, start);
  frames(10);
  Engine::reset();
  game::resetGameStatics();
  std::error_code ec;
  fs::remove_all(data, ec);
  Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_BedroomFrameWithCharactersOut)->Unit(benchmark::kMicrosecond);

}  // namespace
