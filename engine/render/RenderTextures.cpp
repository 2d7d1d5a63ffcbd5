// Pictures on the target: which file a sprite's picture comes from (the hi-res set on
// tall screens, in tiles when it is wider than a texture may be), the texture cache, the
// preload that reads every picture a new scene wants before its first frame, and the
// soft dot particles use.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FileIO.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderBackend.h"

namespace bm {

namespace {

SDL_Surface* loadSurface(const std::string& path, std::string& why) {
  SDL_RWops* rw = openForReading(path, why);
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) why = IMG_GetError();
  return s;
}

// The opaque rectangle of one tile's pixels, in texture coordinates over the whole image.
// A picture without an alpha channel is solid all over.
bool opaqueRectOf(SDL_Surface* surf, float u0, float u1, float tu0, float tu1, UvRect& out) {
  if (!surf || surf->w <= 0 || surf->h <= 0) return false;
  PixelRect px;
  if (!surf->format->Amask) {
    px = PixelRect{0, 0, surf->w, surf->h};
  } else {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    SDL_LockSurface(argb);
    // ARGB8888 is a 32-bit word: alpha is its high byte, wherever that lies in memory.
    const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;
    const bool found = largestOpaqueRect(static_cast<const uint8_t*>(argb->pixels) + alphaByte, argb->w, argb->h, 4,
                                         argb->pitch, px);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    if (!found) return false;
  }
  // A texel in from each edge: filtering blends the outermost solid texels with their
  // neighbours.
  px.x0 += 1, px.y0 += 1, px.x1 -= 1, px.y1 -= 1;
  if (px.x1 <= px.x0 || px.y1 <= px.y0) return false;
  const float w = static_cast<float>(surf->w), h = static_cast<float>(surf->h);
  // Tile texture u (tu0..tu1) back to the whole image's u (u0..u1); the spare columns a
  // tile holds beyond its share are left out.
  auto imageU = [&](float tu) { return u0 + (tu - tu0) / (tu1 - tu0) * (u1 - u0); };
  out.u0 = std::max(u0, imageU(static_cast<float>(px.x0) / w));
  out.u1 = std::min(u1, imageU(static_cast<float>(px.x1) / w));
  out.v0 = static_cast<float>(px.y0) / h;
  out.v1 = static_cast<float>(px.y1) / h;
  return out.u1 > out.u0 && out.v1 > out.v0;
}

}  // namespace

bool largestOpaqueRect(const uint8_t* alpha, int width, int height, int pixelStride, int rowStride, PixelRect& out) {
  if (!alpha || width <= 0 || height <= 0) return false;
  // Row by row, the run of solid pixels above each column; the largest rectangle under
  // that skyline (a stack of rising heights) is the best one ending at this row.
  std::vector<int> run(static_cast<size_t>(width), 0);
  std::vector<int> stack;
  stack.reserve(static_cast<size_t>(width) + 1);
  int best = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = alpha + static_cast<ptrdiff_t>(y) * rowStride;
    for (int x = 0; x < width; ++x) run[static_cast<size_t>(x)] = row[x * pixelStride] == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= width; ++x) {
      const int hgt = x < width ? run[static_cast<size_t>(x)] : 0;
      while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= hgt) {
        const int top = run[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int area = top * (x - left);
        if (area > best) {
          best = area;
          out = PixelRect{left, y + 1 - top, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
  return best > 0;
}

void Renderer::Backend::makeDot() {
  constexpr int n = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = clamp01((1.0f - d) / 0.35f);
      row[x] = (static_cast<Uint32>(toByte(a)) << 24) | 0x00FFFFFFu;
    }
  }
  dot = SDL_CreateTextureFromSurface(sdl, s);
  SDL_FreeSurface(s);
  if (dot) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
}

void Renderer::Backend::destroyTextures() {
  for (auto& [file, t] : textures) t.destroy();
  textures.clear();
}

bool Renderer::wantsHiRes(int drawableHeight) { return drawableHeight > kHiResAbove * kDesignHeight; }

bool Renderer::hiResActive() const {
  auto& b = *backend_;
  if (!b.sdl) return false;
  int w = 0, h = 0;
  outputSize(w, h);
  if (!wantsHiRes(h)) return false;
  const auto* a = Engine::get().findService<Assets>();
  const std::string root = a ? a->generatedRoot() : std::string();
  if (root != hiResCheckedRoot_ || hiResCheckedRoot_.empty()) {
    hiResCheckedRoot_ = root;
#if defined(__EMSCRIPTEN__)
    std::error_code ec;
    hiResPresent_ = !root.empty() && std::filesystem::is_directory(a->generatedPath("art/2x"), ec);
#else
    hiResPresent_ = true;  // a desktop or phone package always has them
#endif
  }
  return hiResPresent_;
}

std::string Renderer::resolveImagePath(const SpriteAsset& s) const { return resolveImagePath(s, hiResActive()); }

std::string Renderer::resolveImagePath(const SpriteAsset& s, bool hires) const {
  if (hires && !s.hiresTiles.empty()) return s.hiresTiles[0].file;
  std::string f = s.file.empty() ? s.name + ".png" : s.file;
  if (!f.empty() && f[0] == '/') return f;
  if (auto* a = Engine::get().findService<Assets>(); a && !a->generatedRoot().empty()) {
    const std::string p = a->generatedPath("art/" + f);
    if (Assets::fileExists(p) || !Assets::fileExists(f)) return p;
  }
  return f;
}

void Renderer::forgetPicture(const SpriteAsset& s) {
  invalidate();
  auto& b = *backend_;
  for (const std::string& path : {resolveImagePath(s, false), resolveImagePath(s, true)}) {
    reportedImages_.erase(std::remove(reportedImages_.begin(), reportedImages_.end(), path), reportedImages_.end());
    auto it = b.textures.find(path);
    if (it == b.textures.end()) continue;
    b.useTexture(nullptr);
    b.flush();
    it->second.destroy();
    b.textures.erase(it);
  }
}

void Renderer::reportImage(const SpriteAsset& s, const std::string& file, const std::string& why,
                           const std::string& wantedBy, std::string* errors) {
  const std::string msg = "image of sprite \"" + s.name + "\" (" + file + ") cannot be read, wanted by " + wantedBy + ": " + why;
  if (errors) *errors += msg + "\n";
  if (std::find(reportedImages_.begin(), reportedImages_.end(), file) != reportedImages_.end()) return;
  reportedImages_.push_back(file);
  logError(msg);
}

const TextureEntry* Renderer::textureFor(const SpriteAsset& s, const std::string& wantedBy, std::string* errors) {
  auto& b = *backend_;
  if (!b.sdl) return nullptr;
  // Crossing the hi-res threshold (a window made taller or smaller) swaps the whole set.
  const bool hires = hiResActive();
  if (hires != texturesHiRes_) {
    b.useTexture(nullptr);
    b.flush();
    b.destroyTextures();
    texturesHiRes_ = hires;
  }
  const std::string path = resolveImagePath(s);
  auto& e = b.textures[path];
  if (e.ready()) return &e;
  if (e.failed) {
    if (errors) reportImage(s, path, e.why, wantedBy, errors);
    return nullptr;
  }
  // The files to read: one picture, or the hi-res tiles side by side.
  std::vector<ImageTile> parts;
  float fullWidth = 1;
  if (hires && !s.hiresTiles.empty()) {
    parts = s.hiresTiles;
    fullWidth = static_cast<float>(s.width * s.hiresScale);
  } else {
    parts.push_back(ImageTile{path, 0, 1, 0, 1});
  }
  for (const ImageTile& part : parts) {
    std::string why;
    SDL_Surface* surf = loadSurface(part.file, why);
    SDL_Texture* tex = surf ? SDL_CreateTextureFromSurface(b.sdl, surf) : nullptr;
    if (surf && !tex) why = SDL_GetError();
    if (tex) {
      float u0 = 0, u1 = 1, tu0 = 0, tu1 = 1;
      if (parts.size() > 1) {
        const float w = static_cast<float>(part.width);
        u0 = static_cast<float>(part.from) / fullWidth, u1 = static_cast<float>(part.to) / fullWidth;
        tu0 = static_cast<float>(part.from - part.left) / w, tu1 = static_cast<float>(part.to - part.left) / w;
      }
      UvRect solid;
      if (opaqueRectOf(surf, u0, u1, tu0, tu1, solid)) e.opaque.push_back(solid);
    }
    if (surf) SDL_FreeSurface(surf);
    if (!tex) {
      e.destroy();
      e.failed = true;
      e.why = parts.size() > 1 ? part.file + ": " + why : why;
      reportImage(s, path, e.why, wantedBy, errors);
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    TextureEntry::Tile t;
    t.tex = tex;
    if (parts.size() > 1) {
      const float w = static_cast<float>(part.width);
      t.u0 = static_cast<float>(part.from) / fullWidth;
      t.u1 = static_cast<float>(part.to) / fullWidth;
      t.tu0 = static_cast<float>(part.from - part.left) / w;
      t.tu1 = static_cast<float>(part.to - part.left) / w;
    }
    e.tiles.push_back(t);
  }
  return &e;
}

bool Renderer::preload(std::string& errors) {
  preloadPending_ = false;
  // Every sprite the world may draw, and who wants it (first few objects by path).
  struct Want {
    const SpriteAsset* sprite;
    std::vector<std::string> objects;
    int count = 0;
  };
  std::map<std::string, Want> wanted;
  std::vector<const SpriteAsset*> used;
  for (auto& o : world().objects()) {
    if (o->isDestroying()) continue;
    for (auto& c : o->components()) {
      auto* user = dynamic_cast<SpriteUser*>(c.get());
      if (!user) continue;
      used.clear();
      user->spritesUsed(used);
      for (const SpriteAsset* s : used) {
        if (!s) continue;
        auto& w = wanted.try_emplace(resolveImagePath(*s), Want{s, {}, 0}).first->second;
        if (w.objects.size() < 3) w.objects.push_back(o->path());
        ++w.count;
      }
    }
  }
  auto& b = *backend_;
  // Images no object wants any more make room for the new scene's.
  for (auto it = b.textures.begin(); it != b.textures.end();) {
    if (!wanted.count(it->first)) {
      it->second.destroy();
      it = b.textures.erase(it);
    } else {
      ++it;
    }
  }
  bool ok = true;
  for (auto& [path, w] : wanted) {
    std::string who;
    for (size_t i = 0; i < w.objects.size(); ++i) who += (i ? ", " : "") + w.objects[i];
    if (w.count > static_cast<int>(w.objects.size()))
      who += " and " + std::to_string(w.count - static_cast<int>(w.objects.size())) + " more";
    if (b.sdl) {
      if (!textureFor(*w.sprite, who, &errors)) ok = false;
      continue;
    }
    // Without a target the image is only checked to be there and to be a picture; it is
    // decoded when something is first drawn.
    std::string why;
    SDL_RWops* rw = openForReading(path, why);
    if (!rw) {
      reportImage(*w.sprite, path, why, who, &errors);
      ok = false;
      continue;
    }
    // Read here rather than asked of the picture library, so a run without a window never
    // needs to load it.
    unsigned char head[sizeof kPngSignature] = {};
    const bool png = SDL_RWread(rw, head, 1, sizeof head) == sizeof head &&
                     std::memcmp(head, kPngSignature, sizeof head) == 0;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (!png) {
      SDL_Surface* s = IMG_Load_RW(rw, 0);
      if (!s) {
        SDL_RWclose(rw);
        reportImage(*w.sprite, path, IMG_GetError(), who, &errors);
        ok = false;
        continue;
      }
      SDL_FreeSurface(s);
    }
    SDL_RWclose(rw);
  }
  return ok;
}

}  // namespace bm
