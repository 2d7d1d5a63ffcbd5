// The cost of the house's memory in the five real rooms, each arranged at its busiest: every
// item of the room moved off its start (and every character out of its panel), so the record
// names all of them. Goals: saving a room under 5 ms (written and synced to the disk, as when
// the child leaves it); a room's load with its record put back under 10 ms more than the
// same load without one; the busiest room's file under 64 KB (the "bytes" counter).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/RoomMemory.h"
#include "engine/scene/SceneManager.h"
#include "game/world/Interactable.h"

namespace {

using namespace bm;
namespace fs = std::filesystem;

const char* const kRooms[] = {"BedRoomScene", "OutDoorScene", "WashRoomScene", "HallScene", "DinningScene"};

void step() { Engine::get().frame(1.0f / 60.0f); }

// A session whose house is kept in a folder of its own, synced like the player's.
struct House {
  fs::path dir;
  std::optional<HeadlessSession> run;
  House() {
    std::string tmpl = (fs::temp_directory_path() / "bm-bench-house-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    SetupOptions s;
    s.seed = 1;
    s.dataDir = dir.string();
    Log::setLevel(LogLevel::Warning);
    run.emplace(s, "bench");
    roomMemory().setFolder(dir.string(), false);  // synced, as the player's own folder is
  }
  ~House() {
    run.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  bool load(const char* room) {
    std::string errors;
    if (!scenes().loadSceneNow(room, errors)) return false;
    step();
    return true;
  }
  // Every item a little off its start, so the record holds every one of them.
  void arrangeEverything() {
    int i = 0;
    for (auto* it : world().findObjectsOfType<game::Interactable>(true)) {
      SceneObject& o = it->obj();
      o.setLocalPosition(o.localPosition() + Vec3{0.01f * static_cast<float>(++i % 7 + 1), 0, 0});
    }
  }
};

void BM_RoomSave(benchmark::State& state) {
  const char* room = kRooms[state.range(0)];
  House h;
  if (!h.load(room)) return state.SkipWithError("the room does not load");
  h.arrangeEverything();
  for (auto _ : state) benchmark::DoNotOptimize(roomMemory().saveNow());
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(fs::file_size(roomMemory().filePath(room), ec));
  state.SetLabel(room);
}
BENCHMARK(BM_RoomSave)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The room's load and first frame (where its record is put back): with a record of every
// item moved (1), with none (0), and with the memory off (2, no start noted, nothing read):
// 1 against 2 is all the memory adds to a load.
void BM_RoomLoad(benchmark::State& state) {
  const char* room = kRooms[state.range(0)];
  const bool remembered = state.range(1) == 1;
  const bool off = state.range(1) == 2;
  House h;
  if (!h.load(room)) return state.SkipWithError("the room does not load");
  h.arrangeEverything();
  roomMemory().saveNow();
  const std::string other = std::string(room) == "HallScene" ? "BedRoomScene" : "HallScene";
  const std::string file = roomMemory().filePath(room);
  std::error_code ec;
  const std::string keep = file + ".bench";
  fs::copy_file(file, keep, fs::copy_options::overwrite_existing, ec);
  for (auto _ : state) {
    state.PauseTiming();
    roomMemory().forgetAll();  // leaving writes nothing; the record is put in place below
    h.load(other.c_str());
    if (remembered) fs::copy_file(keep, file, fs::copy_options::overwrite_existing, ec);
    if (off) roomMemory().setRooms({});
    state.ResumeTiming();
    h.load(room);
    state.PauseTiming();
    if (off) roomMemory().setRooms({kRooms[0], kRooms[1], kRooms[2], kRooms[3], kRooms[4]});
    state.ResumeTiming();
  }
  state.SetLabel(std::string(room) + (remembered ? " remembered" : off ? " memory off" : " fresh"));
}
BENCHMARK(BM_RoomLoad)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
