// Speed of scene files: reading and building a generated 1000-object room (goal: at most
// 20 ms), loading it as a scene switch, making a template and copying a live tree.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/scene/SceneBuild.h"
#include "engine/scene/SceneManager.h"

using namespace bm;

namespace {

constexpr int kObjects = 1000;

// A behaviour with the fields a typical room item carries.
struct BenchItem : Behaviour {
  int sortingOrder = 0;
  float speed = 1;
  bool isAllowToDrag = true;
  std::string label;
  Vec3 offset;
  Color tint;
  ObjectRef target;
  std::vector<ObjectRef> arrayOfPoints;
  static void declareFields(Fields<BenchItem>& f) {
    f.field("sortingOrder", &BenchItem::sortingOrder)
        .field("speed", &BenchItem::speed)
        .field("isAllowToDrag", &BenchItem::isAllowToDrag)
        .field("label", &BenchItem::label)
        .field("offset", &BenchItem::offset)
        .field("tint", &BenchItem::tint)
        .field("target", &BenchItem::target)
        .field("arrayOfPoints", &BenchItem::arrayOfPoints);
  }
};

struct BenchMark : Component {
  int id = 0;
  static void declareFields(Fields<BenchMark>& f) { f.field("id", &BenchMark::id); }
};

void registerBenchTypes() {
  TypeRegistry::instance().add<BenchItem>("BenchItem");
  TypeRegistry::instance().add<BenchMark>("BenchMark");
}

// 100 groups of one parent and 9 items; every item has two components, points at two of
// its siblings and at an item of the next group (a forward reference).
std::string makeScene(int objects) {
  const int groups = objects / 10;
  std::string s = "{\"scene\": \"Bench\", \"objects\": [\n";
  for (int g = 0; g < groups; ++g) {
    const std::string gname = "Group" + std::to_string(g);
    const std::string next = "Group" + std::to_string((g + 1) % groups);
    s += " {\"name\": \"" + gname + "\", \"position\": [" + std::to_string(g) + ", 1], \"children\": [\n";
    for (int i = 0; i < 9; ++i) {
      const std::string n = std::to_string(i);
      s += "  {\"name\": \"Item" + n + "\", \"tag\": \"Item\", \"position\": [0." + n + ", 0.5, 0], \"rotation\": " +
           std::to_string(i * 10) + ", \"scale\": [1, 1],\n   \"components\": [\n";
      s += "    {\"type\": \"BenchItem\", \"sortingOrder\": " + n + ", \"speed\": 1.5, \"label\": \"item " + n +
           "\", \"offset\": [1, 2, 0], \"tint\": \"#ffcc00\", \"target\": \"" + next + "/Item" + n +
           "\", \"arrayOfPoints\": [\"" + gname + "/Item" + std::to_string((i + 1) % 9) + "\", \"" + gname + "/Item" +
           std::to_string((i + 2) % 9) + "\"]},\n";
      s += "    {\"type\": \"BenchMark\", \"id\": " + n + "}]}" + (i < 8 ? ",\n" : "\n");
    }
    s += " ]}" + std::string(g + 1 < groups ? ",\n" : "\n");
  }
  return s + "]}\n";
}

void BM_BuildScene1000(benchmark::State& state) {
  Engine::reset();
  registerBenchTypes();
  const std::string text = makeScene(kObjects);
  for (auto _ : state) {
    SceneBuild b(world());
    b.planSceneText("Bench", "Bench.json", text);
    b.run();
    if (!b.ok()) {
      state.SkipWithError(b.errorText().c_str());
      break;
    }
    b.release(nullptr, true);
    state.PauseTiming();
    world().clear();
    state.ResumeTiming();
  }
  state.counters["objects"] = kObjects;
  Engine::reset();
}
BENCHMARK(BM_BuildScene1000)->Unit(benchmark::kMillisecond);

// The whole scene switch from a file: the previous copy of the room goes, the new one comes.
void BM_LoadSceneNow1000(benchmark::State& state) {
  Engine::reset();
  registerBenchTypes();
  const auto dir = std::filesystem::temp_directory_path() / ("bm_scenebench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  {
    const std::string text = makeScene(kObjects);
    std::FILE* f = std::fopen((dir / "scenes" / "Bench.json").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  assets().setRoots(dir.string(), dir.string());
  std::string errors;
  for (auto _ : state) {
    if (!scenes().loadSceneNow("Bench", errors)) {
      state.SkipWithError(errors.c_str());
      break;
    }
  }
  Engine::reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSceneNow1000)->Unit(benchmark::kMillisecond);

// Copying a live 10-object group (what a dispenser does when it hands out an item).
void BM_CopyGroup(benchmark::State& state) {
  Engine::reset();
  registerBenchTypes();
  SceneBuild b(world());
  b.planSceneText("Bench", "Bench.json", makeScene(10));
  b.run();
  SceneObject* group = b.release(nullptr, true).front();
  for (auto _ : state) {
    SceneObject* copy = scenes().instantiate(group);
    benchmark::DoNotOptimize(copy);
    world().destroy(copy);
    world().flushDestroyed();
  }
  Engine::reset();
}
BENCHMARK(BM_CopyGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
