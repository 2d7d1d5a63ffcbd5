// bm_artmanifest OUTDIR in1.svg in2.svg ...
// Writes OUTDIR/manifest.json describing every sprite (see svg_info.hpp).
// bm_artmanifest --tiles in.svg
// Prints the hi-res tiles of one sprite, one a line: "FILE LEFT WIDTH HEIGHT" in hi-res
// pixels (what the build draws into each tile file).
// Every damaged SVG is reported as "FILE: message" (or "FILE:LINE: ...")
// and the exit status is then 1, leaving no manifest behind.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "svg_info.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: bm_artmanifest OUTDIR in1.svg in2.svg ...\n";
    return 2;
  }
  if (std::string(argv[1]) == "--tiles") {
    if (argc != 3) {
      std::cerr << "usage: bm_artmanifest --tiles in.svg\n";
      return 2;
    }
    try {
      const bm::art::Sprite s = bm::art::load_sprite(argv[2]);
      for (const auto& t : bm::art::plan_tiles(s.name, s.width * bm::art::kHiResScale))
        std::cout << t.file << " " << t.left << " " << t.width << " " << s.height * bm::art::kHiResScale << "\n";
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  const std::filesystem::path out_dir = argv[1];
  const std::filesystem::path out_file = out_dir / "manifest.json";
  std::vector<bm::art::Sprite> sprites;
  bool failed = false;
  for (int i = 2; i < argc; ++i) {
    try {
      sprites.push_back(bm::art::load_sprite(argv[i]));
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      failed = true;
    }
  }
  std::error_code ec;
  if (failed) {
    std::filesystem::remove(out_file, ec);
    return 1;
  }
  try {
    std::string json = bm::art::manifest_json(sprites);
    std::filesystem::create_directories(out_dir);
    std::ofstream file(out_file, std::ios::binary | std::ios::trunc);
    file << json;
    if (!file) throw std::runtime_error(out_file.string() + ": cannot write");
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    std::filesystem::remove(out_file, ec);
    return 1;
  }
  return 0;
}
