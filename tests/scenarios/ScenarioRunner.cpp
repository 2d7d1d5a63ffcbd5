// The scenario harness: a fresh engine per run, the real content, silent audio.
#include "ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Headless.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scenario {

// Plays a scene in one headless session and keeps its output as parsed JSON, which the lookups
// then scan in order. The session comes first because an inline script is written into its data
// directory. Log text and output are captured apart, and only output lines become entries.
nlohmann::json Run::probe(const std::string& path, int n) const {
  // The counter drops only on a path match, so n = 1 passes over the first match and returns the
  // second.
  for (auto& l : lines)
    if (l.value("probe", "") == path && n-- == 0) return l;
  return nullptr;
}

nlohmann::json Run::lastProbe(const std::string& path) const {
  nlohmann::json last;
  for (auto& l : lines)
    if (l.value("probe", "") == path) last = l;
  return last;
}

nlohmann::json Run::flags(int n) const {
  for (auto& l : lines)
    if (l.contains("flags") && n-- == 0) return l["flags"];
  return nullptr;
}

Run play(const std::string& scene, long frames, const std::string& scriptFile, const std::string& scriptText) {
  namespace fs = std::filesystem;
  Run run;
  bm::SetupOptions setup;
  setup.seed = 7;
  bm::HeadlessSession session(setup, "scenario");
  if (!session.ok()) return run;
  const fs::path data = session.dataDir();

  bm::HeadlessOptions o;
  o.scene = scene;
  o.frames = frames;
  fs::path script;
  if (!scriptFile.empty()) {
    script = fs::path(BM_SCENARIO_DIR) / scriptFile;
  } else {
    script = data / "inline.script";
    // The temporary stream closes at the semicolon, so the script is on disk before the run
    // starts.
    std::ofstream(script) << scriptText;
  }
  o.scriptPath = script.string();

  std::ostringstream logText;
  // The sink holds logText by reference, so it must be reset before this function returns.
  bm::Log::setSink([&](bm::LogLevel, std::string_view t) { logText << t << "\n"; });
  std::ostringstream out;
  run.exitCode = bm::runHeadless(o, out);
  bm::Log::setSink(nullptr);
  run.log = logText.str();
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.lines.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace scenario
