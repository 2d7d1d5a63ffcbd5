// Plays a scene of content/ headless with a script and hands back its probe lines.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

struct Run {
  int exitCode = 0;
  std::vector<nlohmann::json> lines;  // probe and flags lines, in order
  std::string log;                    // everything logged during the run
  // The n-th probe line of an object (0 = first), or null.
  nlohmann::json probe(const std::string& path, int n = 0) const;
  nlohmann::json lastProbe(const std::string& path) const;
  nlohmann::json flags(int n = 0) const;
};

// Runs `frames` frames of `scene` with the script in tests/scenarios/<scriptFile>, or with
// `scriptText` when scriptFile is empty.
Run play(const std::string& scene, long frames, const std::string& scriptFile, const std::string& scriptText = "");

}  // namespace scenario
