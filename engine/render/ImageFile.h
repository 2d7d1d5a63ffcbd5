// Reading and writing PNG pixels without a renderer (screenshots checked by tests, test
// images made by tests).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bm {

struct ImagePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
  // Pixel at (x, y) with y from the BOTTOM (screen coordinates); clear when outside.
  Color at(int x, int y) const;
  void fill(Color c);
  void fillRect(int x, int y, int w, int h, Color c);  // y from the bottom
};

bool loadImagePixels(const std::string& path, ImagePixels& out, std::string& error);
bool saveImagePng(const std::string& path, const ImagePixels& image, std::string& error);

}  // namespace bm
