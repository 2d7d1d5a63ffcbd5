// bm_synth: renders a sound effect recipe or a music score to a WAV file.
//   bm_synth sfx IN.sfx OUT.wav
//   bm_synth score IN.score OUT.wav
// A problem in the input is reported as "FILE:LINE: message" and the exit
// status is 1; a usage mistake exits with 2.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "synth.hpp"

namespace {

int usage() {
  std::cerr << "usage: bm_synth sfx IN.sfx OUT.wav\n"
               "       bm_synth score IN.score OUT.wav\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  const std::string mode = argv[1];
  const std::string in = argv[2];
  const std::string out = argv[3];
  if (mode != "sfx" && mode != "score") return usage();

  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::cerr << in << ": cannot open\n";
    return 1;
  }
  std::ostringstream text;
  text << file.rdbuf();

  try {
    std::vector<float> samples = mode == "sfx" ? bm::synth::render_effect(bm::synth::parse_effect(text.str(), in))
                                               : bm::synth::render_score(bm::synth::parse_score(text.str(), in));
    bm::synth::write_wav(out, samples);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}
