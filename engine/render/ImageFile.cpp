// PNG pixels through SDL_image, and a check of a PNG's chunks that needs no decoder.
#include "engine/render/ImageFile.h"

#include "engine/platform/FileIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>

namespace bm {

namespace {
// Two routes lead to a picture file here. Loading decodes through SDL_image into tightly packed
// RGBA rows, top row first, while checking walks a PNG's chunks with nothing but byte arithmetic
// and falls back to the decoder for any other format. The pixel accessors count y from the bottom,
// so they flip rows on the way to the buffer. Failures come back as false plus an error text that
// the caller passes in by reference.
uint8_t byteOf(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// The checksum every PNG chunk ends with (CRC-32, reflected, polynomial 0xEDB88320).
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Eight shift steps per entry: n = 128 shifts down to 1 in seven, and the eighth turns it into
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

uint32_t crc32(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  // The low byte of the running value, mixed with the next input byte, picks the table entry. The
  // all-ones start makes leading zero bytes count.
  for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(const unsigned char* p) {
  // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit an int.
  // Bytes 00 00 01 2C give 300.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The bit depths each PNG colour type allows.
bool depthFits(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// "" when the bytes are a whole PNG, else what is wrong with them.
std::string pngProblem(const std::string& file, int& width, int& height) {
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  const size_t size = file.size();
  size_t at = sizeof kPngSignature;
  bool header = false, palette = false, data = false, dataEnded = false;
  unsigned colourType = 0;
  for (;;) {
    // 12 bytes are the least a chunk takes: length, type and checksum, 4 each. The unsigned
    // subtraction cannot wrap, because the caller has matched the 8 signature bytes and at only
    // advances over chunks known to fit.
    if (size - at < 12) return at == size ? "cut short: no end chunk" : "cut short inside a chunk";
    const uint32_t length = bigEndian(p + at);
    const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
    if (length > 0x7FFFFFFFu || size - at - 12 < length) return "cut short inside chunk " + type;
    const unsigned char* body = p + at + 8;
    // The checksum covers the type and the body but not the length field, hence the start at
    // offset 4 and the 4 extra bytes.
    if (crc32(p + at + 4, length + 4) != bigEndian(body + length)) return "chunk " + type + " is damaged (its checksum is wrong)";
    at += 12 + static_cast<size_t>(length);
    // Bit 0x20 is the lower-case bit of the type's first letter: "tEXt" has it and may be skipped
    // when unknown, "IDAT" does not.
    const bool critical = (type[0] & 0x20) == 0;
    if (!header) {
      if (type != "IHDR" || length != 13) return "the file does not start with a PNG header chunk";
      const uint32_t w = bigEndian(body), h = bigEndian(body + 4);
      colourType = body[9];
      if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return "the header gives no size";
      if (!depthFits(colourType, body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1)
        return "the header names an encoding PNG does not have";
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      header = true;
      continue;
    }
    if (type == "IHDR") return "a second header chunk";
    if (type == "PLTE") {
      palette = true;
    } else if (type == "IDAT") {
      if (dataEnded) return "image data in two places";
      if (colourType == 3 && !palette) return "image data before the palette";
      data = true;
    } else if (type == "IEND") {
      return data ? "" : "no image data";
    } else if (critical) {
      return "chunk " + type + " is not one a PNG reader knows";
    }
    // Image data chunks must be consecutive, so any other chunk after the first of them closes the
    // run.
    if (data && type != "IDAT") dataEnded = true;
  }
}

}  // namespace

Color ImagePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // With width 10 and height 4, pixel (2, 0) is in stored row 3: (3 * 10 + 2) * 4 = byte 128.
  const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void ImagePixels::fill(Color c) { fillRect(0, 0, width, height, c); }

void ImagePixels::fillRect(int x, int y, int w, int h, Color c) {
  // Allocates the buffer when only width and height were set; bytes added this way are zero, so
  // pixels outside the rectangle start out clear.
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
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
  // The 1 hands rw over to SDL_image, which closes it on failure too.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return error = path + ": " + IMG_GetError(), false;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return error = path + ": " + SDL_GetError(), false;
  out.width = c->w;
  out.height = c->h;
  out.rgba.resize(static_cast<size_t>(c->w) * static_cast<size_t>(c->h) * 4);
  // Copied row by row because a surface's pitch may be larger than its width times 4.
  for (int y = 0; y < c->h; ++y)
    SDL_memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(c->w) * 4,
               static_cast<const uint8_t*>(c->pixels) + y * c->pitch, static_cast<size_t>(c->w) * 4);
  SDL_FreeSurface(c);
  return true;
}

bool checkImageFile(const std::string& path, int& width, int& height, std::string& error) {
  std::string bytes;
  if (!readWholeFile(path, bytes, error)) return false;
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    ImagePixels img;
    if (!loadImagePixels(path, img, error)) return false;
    width = img.width;
    height = img.height;
    return true;
  }
  if (auto why = pngProblem(bytes, width, height); !why.empty()) return error = path + ": " + why, false;
  return true;
}

bool saveImagePng(const std::string& path, const ImagePixels& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return error = path + ": empty image", false;
  // The surface borrows the vector's memory instead of copying it, which is why the buffer size is
  // checked first.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return error = path + ": " + SDL_GetError(), false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace bm
