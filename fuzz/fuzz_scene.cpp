// Fuzzes the scene and template loader: the bytes become a scene file in a scratch content
// folder (and a template the scene may use), and loading either fails with messages or
// builds a scene; it never crashes and never leaves a half-built scene behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace fs = std::filesystem;

namespace {
// One scratch folder per fuzzing process (fork mode starts many), removed when it exits.
struct ScratchContent {
  fs::path dir;
  ScratchContent() : dir(fs::temp_directory_path() / ("bm-fuzz-scene-" + std::to_string(getpid()))) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "scenes" / "catalogue.json") << R"({"scenes": ["Fuzz"]})";
  }
  ~ScratchContent() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

fs::path contentDir() {
  static ScratchContent scratch;
  return scratch.dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bm::Log::setLevel(bm::LogLevel::Off);
  const fs::path dir = contentDir();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
  // The same bytes as a template, so a scene naming {"template": "fuzz"} reads them too.
  std::ofstream(dir / "templates" / "fuzz.json", std::ios::binary | std::ios::trunc) << text;
  bm::SetupOptions o;
  o.contentDir = dir.string();
  o.generatedDir = BM_GENERATED_CONTENT_DIR;
  o.dataDir = (dir / "data").string();
  o.headless = true;
  o.seed = 1;
  bm::setupEngine(o);
  std::string errors;
  const bool ok = bm::scenes().loadSceneNow("Fuzz", errors);
  if (!ok && bm::world().objectCount() != 0) __builtin_trap();  // nothing half-loaded stays
  if (ok) {
    for (int i = 0; i < 3; ++i) bm::Engine::get().frame(1.0f / 60);
  }
  bm::Engine::reset();
  return 0;
}
