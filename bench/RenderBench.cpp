// Speed of drawing: a 300-sprite room drawn into a 1280x720 memory surface (the software
// renderer, as headless screenshots draw), and the cost per sprite of building the sorted
// draw list each frame (goal: well under 1 us a sprite).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace bm;

namespace {

// "name" + number, built by appending: GCC 12 warns falsely (-Wrestrict) about
// literal + std::string in optimised builds.
std::string numbered(const char* name, int i) {
  std::string s(name);
  s += std::to_string(i);
  return s;
}

// A few pictures with soft round edges, as the art's are: 96 x 96 px (0.96 units).
std::vector<Sprite> makeSprites(int count) {
  std::vector<Sprite> out;
  const std::string dir = "/tmp";
  for (int i = 0; i < count; ++i) {
    ImagePixels px;
    px.width = px.height = 96;
    px.rgba.assign(96 * 96 * 4, 0);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const float dx = (x - 47.5f) / 48, dy = (y - 47.5f) / 48;
        const float a = clamp01((1 - std::sqrt(dx * dx + dy * dy)) * 8);
        px.fillRect(x, y, 1, 1, Color{0.2f + 0.1f * static_cast<float>(i), 0.5f, 1 - 0.1f * static_cast<float>(i), a});
      }
    auto s = std::make_shared<SpriteAsset>();
    s->name = numbered("bench", i);
    s->file = dir + "/" + numbered("boomanor_render_bench_", i) + ".png";
    s->width = s->height = 96;
    std::string error;
    if (!saveImagePng(s->file, px, error)) return {};
    out.push_back(s);
  }
  return out;
}

// n sprites over a room 17.8 x 10 units, in the game's layers with mixed orders, some
// turned and scaled, under a few parent objects (shelves, characters).
void buildRoom(int n, const std::vector<Sprite>& sprites) {
  Engine::reset();
  screen().setSize(1280, 720);
  World& w = world();
  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->setLocalPosition({0, 0, -10});
  cam->addComponent<Camera>()->orthographicSize = 5;
  const char* layers[] = {"Background", "Default", "Default", "Character_Layer", "Drag_Layer"};
  std::vector<SceneObject*> parents;
  for (int p = 0; p < 10; ++p) parents.push_back(w.createObject(numbered("group", p)));
  uint32_t r = 12345;
  auto next = [&r] { return r = r * 1664525u + 1013904223u, static_cast<float>(r >> 8) / 16777216.0f; };
  for (int i = 0; i < n; ++i) {
    auto* o = w.createObject(numbered("s", i), parents[static_cast<size_t>(i) % parents.size()]);
    o->setLocalPosition({next() * 16 - 8, next() * 9 - 4.5f, 0});
    o->setLocalEulerAngles({0, 0, (i % 4 == 0) ? next() * 40 - 20 : 0});
    o->setLocalScale({0.6f + next(), 0.6f + next(), 1});
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = sprites.empty() ? nullptr : sprites[static_cast<size_t>(i) % sprites.size()];
    sr->sortingLayerName = layers[i % 5];
    sr->sortingOrder = static_cast<int>(next() * 20) - 10;
    sr->flipX = (i % 3) == 0;
  }
}

void drawRoom(benchmark::State& state) {
  static const auto sprites = makeSprites(6);
  if (sprites.empty()) {
    state.SkipWithError("cannot write the bench images to /tmp");
    return;
  }
  buildRoom(static_cast<int>(state.range(0)), sprites);
  if (!renderer().useMemoryTarget(1280, 720)) {
    state.SkipWithError("no memory target");
    return;
  }
  renderer().drawFrame();  // images loaded before timing
  for (auto _ : state) {
    renderer().drawFrame();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = static_cast<double>(state.range(0));
  Engine::reset();
}
BENCHMARK(drawRoom)->Arg(300)->Unit(benchmark::kMillisecond);

void buildDrawList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  buildRoom(n, {});
  size_t listed = 0;
  for (auto _ : state) {
    listed = renderer().buildDrawList().size();
    benchmark::DoNotOptimize(listed);
  }
  if (listed != static_cast<size_t>(n)) state.SkipWithError("not every sprite was listed");
  // Time per sprite (the counter reads as seconds per sprite).
  state.counters["per_sprite"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::reset();
}
BENCHMARK(buildDrawList)->Arg(300)->Arg(3000);

// Building the meshes of every sprite (transform of four corners each) without drawing:
// the part of a frame that does not depend on the pixel count.
void buildMeshes(benchmark::State& state) {
  static const auto sprites = makeSprites(6);
  const int n = static_cast<int>(state.range(0));
  buildRoom(n, sprites);
  Mesh mesh;
  for (auto _ : state) {
    for (auto& e : renderer().buildDrawList()) {
      mesh.clear();
      e.drawable->buildMesh(mesh);
    }
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["per_sprite"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::reset();
}
BENCHMARK(buildMeshes)->Arg(300);

}  // namespace
