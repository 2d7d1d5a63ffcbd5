// PNG pixels through SDL_image.
#include "engine/render/ImageFile.h"

#include "engine/platform/FileIO.h"

#include <SDL.h>
#include <SDL_image.h>

namespace bm {

namespace {
// Clamping first keeps the scaled value inside a byte, and the added half rounds to nearest
// because the cast cuts the fraction: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
uint8_t byteOf(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Color ImagePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Rows are stored from the top while y counts from the bottom, so the row is flipped. In an
  // image 4 wide and 3 high, (1, 0) lies in row 2, pixel 9, byte 36.
  const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void ImagePixels::fill(Color c) { fillRect(0, 0, width, height, c); }

void ImagePixels::fillRect(int x, int y, int w, int h, Color c) {
  // A caller only has to set width and height, since the buffer gets its size here. Bytes added by
  // the resize are zero, and those outside the rectangle keep what they held.
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Both loops are clipped to the image, so a rectangle partly or wholly outside is cut down, and
  // a negative w or h draws nothing.
  for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) {
      const size_t i = (static_cast<size_t>(height - 1 - yy) * static_cast<size_t>(width) + static_cast<size_t>(xx)) * 4;
      rgba[i] = byteOf(c.r);
      rgba[i + 1] = byteOf(c.g);
      rgba[i + 2] = byteOf(c.b);
      rgba[i + 3] = byteOf(c.a);
    }
}

bool loadImagePixels(const std::string& path, ImagePixels& out, std::string& error) {
  std::string why;
  SDL_RWops* rw = openForReading(path, why);
  if (!rw) return error = why, false;
  // The 1 makes SDL_image close rw whether or not loading succeeds, so nothing below may close it
  // again.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return error = path + ": " + IMG_GetError(), false;
  // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which is the order
  // at() reads.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return error = path + ": " + SDL_GetError(), false;
  out.width = c->w;
  out.height = c->h;
  out.rgba.resize(static_cast<size_t>(c->w) * static_cast<size_t>(c->h) * 4);
  // Copied row by row because pitch may be larger than width * 4, while rgba has no padding
  // between rows.
  for (int y = 0; y < c->h; ++y)
    SDL_memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(c->w) * 4,
               static_cast<const uint8_t*>(c->pixels) + y * c->pitch, static_cast<size_t>(c->w) * 4);
  SDL_FreeSurface(c);
  return true;
}

bool saveImagePng(const std::string& path, const ImagePixels& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return error = path + ": empty image", false;
  // The surface borrows the pixels instead of copying them, so image must outlive it, and freeing
  // the surface leaves the vector alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return error = path + ": " + SDL_GetError(), false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace bm
