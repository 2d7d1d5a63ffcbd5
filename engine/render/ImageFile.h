// Reading and writing PNG pixels without a renderer (screenshots checked by tests, test
// images made by tests), and checking a picture file without decoding it.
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

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Checks a picture without decoding its pixels, for a run that only needs to know the file
// is whole: a PNG must have its header first, every chunk complete with a matching checksum,
// image data and its end chunk; a cut, a damaged byte or a file that is not a picture shows.
// Any other format is decoded. Gives the size the file says; false with what is wrong.
bool checkImageFile(const std::string& path, int& width, int& height, std::string& error);

}  // namespace bm
