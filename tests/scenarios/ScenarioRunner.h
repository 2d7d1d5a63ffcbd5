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

// True when the build made the art (a build without assets skips the scenarios that need it).
bool haveArt();
#define SKIP_WITHOUT_ART() \
  if (!scenario::haveArt()) GTEST_SKIP() << "built art is missing (a build without assets)"

// True when a probe line found its object.
bool found(const nlohmann::json& probe);

// The clips of the n-th `sounds` line (0 = first), and whether a list holds a clip.
std::vector<std::string> sounds(const Run& run, int n);
bool has(const std::vector<std::string>& clips, const std::string& clip);

// A flags line of a room at rest: no drag or camera lock held, nothing in the hand.
void expectIdle(const nlohmann::json& flags);

// Runs `frames` frames of `scene` with the script in tests/scenarios/<scriptFile>, or with
// `scriptText` when scriptFile is empty.
Run play(const std::string& scene, long frames, const std::string& scriptFile, const std::string& scriptText = "");

}  // namespace scenario
