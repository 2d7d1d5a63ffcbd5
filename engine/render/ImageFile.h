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

// The largest rectangle of pixels whose alpha is 255, in pixels (x0, y0 inclusive, x1, y1
// exclusive, rows from the top); false when there is none. alpha points at the first
// pixel's alpha byte; pixels are pixelStride bytes apart, rows rowStride.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return (x1 - x0) * (y1 - y0); }
};
bool largestOpaqueRect(const uint8_t* alpha, int width, int height, int pixelStride, int rowStride, PixelRect& out);

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Checks a picture without decoding its pixels, for a run that only needs to know the file
// is whole: a PNG must have its header first, every chunk complete with a matching checksum,
// image data and its end chunk; a cut, a damaged byte or a file that is not a picture shows.
// Any other format is decoded. Gives the size the file says; false with what is wrong.
bool checkImageFile(const std::string& path, int& width, int& height, std::string& error);

}  // namespace bm
