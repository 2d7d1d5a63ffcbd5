// The scenario harness: a fresh engine per run, the real content, silent audio.
#include "ScenarioRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Headless.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scenario {

// The countdown on n runs only for lines whose path matches, so n is a zero-based index among
// those: n = 1 passes over the first match and returns the second. Too few matches give JSON null.
// Each line must be a JSON object, or value() throws.
nlohmann::json Run::probe(const std::string& path, int n) const {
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
  // A failed session returns the Run with no lines and an empty log.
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
    // The temporary stream closes at the end of this statement, so the script is flushed to disk
    // before runHeadless is given its path.
    std::ofstream(script) << scriptText;
  }
  o.scriptPath = script.string();

  std::ostringstream logText;
  bm::Log::setSink([&](bm::LogLevel, std::string_view t) { logText << t << "\n"; });
  std::ostringstream out;
  run.exitCode = bm::runHeadless(o, out);
  // The sink holds a reference to the local logText, so it must be detached before this function
  // returns.
  bm::Log::setSink(nullptr);
  run.log = logText.str();
  std::istringstream in(out.str());
  // Blank lines are skipped; any other line that is not valid JSON makes parse throw.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.lines.push_back(nlohmann::json::parse(line));
  return run;
}

bool haveArt() { return std::filesystem::exists(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json"); }

// The object check comes first so that the null probe() returns for no match reads as not found.
bool found(const nlohmann::json& probe) { return probe.is_object() && probe["found"].get<bool>(); }

// Here n selects among lines that carry sounds, not among clips.
std::vector<std::string> sounds(const Run& run, int n) {
  std::vector<std::string> out;
  for (auto& l : run.lines)
    if (l.contains("sounds") && n-- == 0) {
      for (auto& s : l["sounds"]) out.push_back(s["clip"].get<std::string>());
      break;
    }
  return out;
}

bool has(const std::vector<std::string>& clips, const std::string& clip) {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void expectIdle(const nlohmann::json& flags) {
  // ASSERT leaves this function at once, so a null from flags() is never indexed below.
  ASSERT_TRUE(flags.is_object());
  EXPECT_FALSE(flags["dragLock"].get<bool>()) << flags.dump();
  EXPECT_FALSE(flags["cameraLock"].get<bool>()) << flags.dump();
  EXPECT_TRUE(flags["selectedItem"].is_null()) << flags.dump();
}

}  // namespace scenario
