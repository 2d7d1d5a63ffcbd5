// Where the renderer draws: the desktop window or a memory surface, the letterboxed view
// inside it, handing a frame to the display, screenshots and reading pixels back; and the
// batching of triangles into as few SDL calls as the textures allow.
#include <SDL_image.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace bm {

// Sets up and tears down the drawing target and carries triangles from meshes to SDL. A window or
// a memory surface is taken up by letting the former target go, making an SDL renderer and running
// prepare() on it. Meshes are appended to one shared list of vertices and indices, which flush()
// draws in a single call when the texture changes, so useTexture() has to come before an append.
// The game counts y upwards and SDL downwards, hence the flips against the viewport height. Fonts
// outlive a target and are closed here, before TTF_Quit().
Renderer::Backend::~Backend() {
  releaseTarget();
  closeFonts();
  if (ttfOk) TTF_Quit();
}

// Textures belong to the SDL renderer and the software renderer draws into the surface, so the
// order is textures, renderer, surface. Each pointer is cleared, which makes a second call
// harmless. The window is only forgotten, not destroyed: it stays the caller's.
void Renderer::Backend::releaseTarget() {
  still.drop();
  kept.drop();
  still.lastSums.clear();
  still.lastKey = 0;
  destroyTextures();
  destroyTexts();
  if (dot) SDL_DestroyTexture(dot);
  dot = nullptr;
  if (sdl) SDL_DestroyRenderer(sdl);
  sdl = nullptr;
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
  window = nullptr;
  vsync = false;
}

// Runs once for each new SDL renderer, since the blend mode and the dot texture are lost with the
// old one.
void Renderer::Backend::prepare() {
  static bool imgInit = false;  // IMG_Init is process-wide and cheap to repeat; once is enough
  if (!imgInit) {
    IMG_Init(IMG_INIT_PNG);
    imgInit = true;
  }
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software = SDL_GetRendererInfo(sdl, &info) == 0 &&
             ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::string(info.name) == "software"));
  regionClip = false;
  makeDot();
}

// With regionClip set, the clip is the overlap of inner and region, and a null inner means the
// whole region. If the two don't overlap, an empty rectangle is set so that nothing is drawn; a
// null clip would let everything through.
void Renderer::Backend::applyClip(const SDL_Rect* inner) {
  if (!regionClip) {
    SDL_RenderSetClipRect(sdl, inner);
    return;
  }
  SDL_Rect r = region;
  if (inner && !SDL_IntersectRect(inner, &region, &r)) r = SDL_Rect{region.x, region.y, 0, 0};
  SDL_RenderSetClipRect(sdl, &r);
}

// ---- pictures of the view ----
bool ViewTextures::make(SDL_Renderer* sdl, int width, int height, int limit) {
  // Pictures of the right size are kept with their contents; limit isn't compared again.
  if (ready() && w == width && h == height) return true;
  drop();
  if (!sdl || width <= 0 || height <= 0 || !SDL_RenderTargetSupported(sdl)) return false;
  // A limit of 0 gives one tile for the whole view. Otherwise a view of 5000x3000 with a limit of
  // 4096 becomes two tiles, 4096x3000 and 904x3000.
  const int side = limit > 0 ? limit : std::max(width, height);
  for (int y = 0; y < height; y += side)
    for (int x = 0; x < width; x += side) {
      Tile t;
      t.at = SDL_Rect{x, y, std::min(side, width - x), std::min(side, height - y)};
      t.tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t.at.w, t.at.h);
      if (!t.tex) {
        // Either all tiles exist or none do; w and h are set only after the last one succeeded.
        drop();
        return false;
      }
      // Copies replace what is on the target, alpha included, and nearest scaling keeps the pixels
      // exact.
      SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeNearest);
      tiles.push_back(t);
    }
  w = width, h = height;
  return true;
}

void ViewTextures::drop() {
  for (auto& t : tiles) SDL_DestroyTexture(t.tex);
  tiles.clear();
  w = h = 0;
}

// Draws to tile i use the coordinates of the whole view: for a tile at x = 4096 the viewport
// starts at -4096, so view pixel 4096 lands in the tile's column 0. A single tile starts at 0,0
// and needs no shift.
bool ViewTextures::select(SDL_Renderer* sdl, size_t i) const {
  if (i >= tiles.size() || SDL_SetRenderTarget(sdl, tiles[i].tex) != 0) return false;
  if (tiles.size() > 1) {
    const SDL_Rect vp{-tiles[i].at.x, -tiles[i].at.y, w, h};
    SDL_RenderSetViewport(sdl, &vp);
  }
  return true;
}

void ViewTextures::copy(SDL_Renderer* sdl, const SDL_Rect* region) const {
  for (const Tile& t : tiles) {
    SDL_Rect part = t.at;
    // A null region copies every tile whole; otherwise only the overlap is copied, with src
    // counted from the tile's own corner.
    if (region && !SDL_IntersectRect(region, &t.at, &part)) continue;
    const SDL_Rect src{part.x - t.at.x, part.y - t.at.y, part.w, part.h};
    SDL_RenderCopy(sdl, t.tex, &src, &part);
  }
}

// ---- batching ----
void Renderer::Backend::flush() {
  if (!idx.empty() && sdl)
    SDL_RenderGeometry(sdl, batchTex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
  // The lists are emptied even when there is no renderer, so triangles don't pile up. batchTex
  // stays, and later appends go on with the same texture.
  verts.clear();
  idx.clear();
}

void Renderer::Backend::useTexture(SDL_Texture* t) {
  if (t != batchTex) {
    flush();
    batchTex = t;
  }
}

void Renderer::Backend::appendPixels(const Mesh& m, bool screenYUp) {
  // Mesh indices count from 0 within their mesh, so they are shifted by the vertices already
  // queued. With screenYUp and a viewport 1080 high, y = 100 becomes 980.
  const int base = static_cast<int>(verts.size());
  const float h = viewport.h;
  for (auto& v : m.vertices)
    verts.push_back(SDL_Vertex{SDL_FPoint{v.position.x, screenYUp ? h - v.position.y : v.position.y}, toSdl(v.color),
                               SDL_FPoint{v.uv.x, v.uv.y}});
  for (int i : m.indices) idx.push_back(base + i);
}

void Renderer::Backend::appendWorld(const Mesh& m) {
  const int base = static_cast<int>(verts.size());
  for (auto& v : m.vertices) {
    const Vec2 p = view.toPixels(v.position);
    verts.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, toSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
  }
  for (int i : m.indices) idx.push_back(base + i);
}

// A picture in one texture takes the mesh as it is. With several tiles the mesh is cut once per
// tile, and each change of texture flushes the batch. The scratch mesh clipped is overwritten by
// each cut, so its contents are appended at once.
void Renderer::Backend::appendTextured(const TextureEntry& e, const Mesh& m, bool world) {
  if (e.tiles.size() == 1) {
    useTexture(e.tiles[0].tex);
    world ? appendWorld(m) : appendPixels(m, true);
    return;
  }
  for (const auto& t : e.tiles) {
    clipMeshToTile(m, t.u0, t.u1, t.tu0, t.tu1, clipped);
    if (clipped.indices.empty()) continue;
    useTexture(t.tex);
    world ? appendWorld(clipped) : appendPixels(clipped, true);
  }
}

namespace {

MeshVertex lerpVertex(const MeshVertex& a, const MeshVertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return MeshVertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                    {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
                    {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                     mix(a.color.a, b.color.a)}};
}

// Keeps the part of a convex polygon where keep(u) >= 0 (keep is linear in u).
template <class Keep>
void clipPolygon(std::vector<MeshVertex>& poly, Keep keep) {
  std::vector<MeshVertex> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const MeshVertex& a = poly[i];
    const MeshVertex& b = poly[(i + 1) % poly.size()];
    const float ka = keep(a.uv.x), kb = keep(b.uv.x);
    if (ka >= 0) out.push_back(a);
    if ((ka >= 0) != (kb >= 0)) out.push_back(lerpVertex(a, b, ka / (ka - kb)));
  }
  poly.swap(out);
}

}  // namespace

namespace {

// Two triangles sharing an edge, as one convex quad in order round its edge; false when
// they are not such a pair.
bool asQuad(const Mesh& m, size_t i, std::vector<MeshVertex>& poly) {
  if (i + 5 >= m.indices.size()) return false;
  const int* a = &m.indices[i];
  const int* b = &m.indices[i + 3];
  auto inA = [a](int v) { return v == a[0] || v == a[1] || v == a[2]; };
  int extra = -1, shared = 0;
  for (int k = 0; k < 3; ++k) {
    if (inA(b[k])) ++shared;
    else extra = b[k];
  }
  if (shared != 2 || extra < 0) return false;
  // A's own corner, then round: shared, B's own corner, shared.
  for (int k = 0; k < 3; ++k) {
    const int x = a[k], s1 = a[(k + 1) % 3], s2 = a[(k + 2) % 3];
    auto inB = [b](int v) { return v == b[0] || v == b[1] || v == b[2]; };
    if (inB(x) || !inB(s1) || !inB(s2)) continue;
    poly = {m.vertices[static_cast<size_t>(x)], m.vertices[static_cast<size_t>(s1)],
            m.vertices[static_cast<size_t>(extra)], m.vertices[static_cast<size_t>(s2)]};
    return true;
  }
  return false;
}

// Adds a clipped polygon. Four corners of a rectangle of the image go in as a quad (the
// software renderer copies those as rectangles, with filtering); anything else as a fan.
void emit(std::vector<MeshVertex>& poly, Mesh& out) {
  const int base = static_cast<int>(out.vertices.size());
  if (poly.size() == 4) {
    float u0 = poly[0].uv.x, u1 = u0, v0 = poly[0].uv.y, v1 = v0;
    for (auto& v : poly) {
      u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x);
      v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
    }
    // bl, br, tr, tl in the image (v = 0 at the top).
    int corner[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      // Exact comparison works because the limits were taken from these same corners. A corner
      // that is off by even a rounding error gets no place, and the polygon goes in as a fan.
      const bool left = poly[static_cast<size_t>(k)].uv.x == u0, right = poly[static_cast<size_t>(k)].uv.x == u1;
      const bool top = poly[static_cast<size_t>(k)].uv.y == v0, bottom = poly[static_cast<size_t>(k)].uv.y == v1;
      const int c = bottom && left ? 0 : bottom && right ? 1 : top && right ? 2 : top && left ? 3 : -1;
      if (c >= 0 && corner[c] < 0) corner[c] = k;
    }
    if (u1 > u0 && v1 > v0 && corner[0] >= 0 && corner[1] >= 0 && corner[2] >= 0 && corner[3] >= 0) {
      for (int c : corner) out.vertices.push_back(poly[static_cast<size_t>(c)]);
      out.addQuadIndices(base, base + 1, base + 2, base + 3);
      return;
    }
  }
  for (auto& v : poly) out.vertices.push_back(v);
  // Five corners give the triangles 0,1,2 then 0,2,3 then 0,3,4, all shifted by base.
  for (size_t k = 1; k + 1 < poly.size(); ++k) {
    out.indices.push_back(base);
    out.indices.push_back(base + static_cast<int>(k));
    out.indices.push_back(base + static_cast<int>(k) + 1);
  }
}

}  // namespace

// Cuts a mesh to the part of the image between u0 and u1 and rewrites u for the tile's own
// texture, where that part lies between tu0 and tu1. Tiles lie side by side, so v is left alone.
// The result is cleared first, so out must not be the same mesh as in.
void clipMeshToTile(const Mesh& in, float u0, float u1, float tu0, float tu1, Mesh& out) {
  out.clear();
  const float span = u1 - u0;
  // Written this way round so that a NaN span is refused as well as an empty one.
  if (!(span > 0)) return;
  std::vector<MeshVertex> poly;
  for (size_t i = 0; i + 2 < in.indices.size();) {
    // Pairs of triangles are cut as one quad, so that a rectangle is still a rectangle when it
    // reaches emit().
    if (asQuad(in, i, poly)) {
      i += 6;
    } else {
      poly = {in.vertices[static_cast<size_t>(in.indices[i])], in.vertices[static_cast<size_t>(in.indices[i + 1])],
              in.vertices[static_cast<size_t>(in.indices[i + 2])]};
      i += 3;
    }
    clipPolygon(poly, [u0](float u) { return u - u0; });
    if (poly.size() >= 3) clipPolygon(poly, [u1](float u) { return u1 - u; });
    if (poly.size() < 3) continue;
    // With u0 = 0.5, u1 = 1, tu0 = 0.25 and tu1 = 0.75, a corner at u = 0.75 moves to 0.25 + 0.5 *
    // 0.5 = 0.5.
    for (auto& v : poly) v.uv.x = tu0 + (v.uv.x - u0) / span * (tu1 - tu0);
    emit(poly, out);
  }
}

// ---- targets ----
bool Renderer::useMemoryTarget(int width, int height) {
  if (width <= 0 || height <= 0) {
    width = screen().width();
    height = screen().height();
  }
  auto& b = *backend_;
  b.releaseTarget();
  b.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!b.surface) {
    logError(std::string("drawing: no memory surface of ") + std::to_string(width) + "x" + std::to_string(height) + ": " +
             SDL_GetError());
    return false;
  }
  b.sdl = SDL_CreateSoftwareRenderer(b.surface);
  if (!b.sdl) {
    logError(std::string("drawing: the software renderer did not start: ") + SDL_GetError());
    b.releaseTarget();
    return false;
  }
  // Set by hand because viewport() works it out only for a window.
  b.viewport = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  b.prepare();
  return true;
}

bool Renderer::useWindow(SDL_Window* window, bool vsync, std::string& error) {
  auto& b = *backend_;
  b.releaseTarget();
  const Uint32 vs = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // Tries an accelerated renderer, then whichever SDL offers, then the software one without vsync.
  b.sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vs);
  if (!b.sdl) b.sdl = SDL_CreateRenderer(window, -1, vs);
  if (!b.sdl) b.sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!b.sdl) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  // Asking for vsync doesn't mean getting it, so the flag is read back from the renderer; after
  // releaseTarget() it stands at false if that can't be done.
  if (SDL_GetRendererInfo(b.sdl, &info) == 0) b.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  b.window = window;
  b.prepare();
  stats_ = FrameStats{};
  // Called for its side effect: it stores the fitted rectangle in the backend, which the drawing
  // code reads.
  viewport();
  return true;
}

void Renderer::releaseTarget() { backend_->releaseTarget(); }
bool Renderer::hasTarget() const { return backend_->sdl != nullptr; }
bool Renderer::hasWindow() const { return backend_->window != nullptr; }
bool Renderer::vsyncActive() const { return backend_->vsync; }

// Returns 0 when there is no target or the renderer names no limit.
int Renderer::maxTextureSize() const {
  auto& b = *backend_;
  SDL_RendererInfo info{};
  if (b.sdl && SDL_GetRendererInfo(b.sdl, &info) == 0 && info.max_texture_width > 0) return info.max_texture_width;
  return 0;
}

// Too narrow an output gets bars above and below, too wide a one gets them left and right. With a
// maxAspect of 1.6, 2400x1000 gives a view 1600 wide starting at x = 400. An empty output returns
// early, before the division by its height.
Rect Renderer::fitViewport(int w, int h, float minAspect, float maxAspect) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (w <= 0 || h <= 0) return Rect{0, 0, std::max(0.0f, fw), std::max(0.0f, fh)};
  const float aspect = fw / fh;
  if (aspect < minAspect) {
    const float vh = std::round(fw / minAspect);
    return Rect{0, std::floor((fh - vh) * 0.5f), fw, vh};
  }
  if (aspect > maxAspect) {
    const float vw = std::round(fh * maxAspect);
    return Rect{std::floor((fw - vw) * 0.5f), 0, vw, fh};
  }
  return Rect{0, 0, fw, fh};
}

// For a window the size is asked for on every call, so a resize is picked up here and stored,
// although the method is const.
Rect Renderer::viewport() const {
  auto& b = *backend_;
  if (b.window && b.sdl) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(b.sdl, &w, &h);
    b.viewport = fitViewport(w, h);
  }
  return b.viewport;
}

void Renderer::outputSize(int& w, int& h) const {
  w = h = 0;
  auto& b = *backend_;
  if (b.sdl) SDL_GetRendererOutputSize(b.sdl, &w, &h);
}

// ---- frames out ----
bool Renderer::drawFrame() { return presentFrame(false); }

bool Renderer::presentFrame(bool reuseMeshes) {
  if (!renderScene(reuseMeshes)) return false;
  auto& b = *backend_;
  if (b.window) {
    // Times the present call alone, without the drawing; with vsync that includes any wait for the
    // display.
    const auto t0 = std::chrono::steady_clock::now();
    SDL_RenderPresent(b.sdl);
    ++stats_.presented;
    lastPresent_ = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
  } else {
    // SDL queues draw calls, and this carries them out so that the surface holds the finished
    // frame.
    SDL_RenderFlush(b.sdl);
    lastPresent_ = 0;
  }
  return true;
}

bool Renderer::screenshot(const std::string& pngPath) {
  auto& b = *backend_;
  if (!b.window) {
    const int w = screen().width(), h = screen().height();
    // A memory target of another size is replaced, and its cached textures go with it.
    if (!b.surface || b.surface->w != w || b.surface->h != h) {
      if (!useMemoryTarget(w, h)) return false;
    }
  }
  if (!renderScene()) return false;
  SDL_RenderFlush(b.sdl);
  SDL_Surface* out = b.surface;
  bool owned = false;
  if (b.window) {
    const Rect vp = b.viewport;
    out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(vp.w), static_cast<int>(vp.h), 32, SDL_PIXELFORMAT_ARGB8888);
    owned = true;
    // Read before any present, since the back buffer's contents aren't guaranteed after one. This
    // copy is freed below, while a memory target's surface stays with the backend.
    if (!out || SDL_RenderReadPixels(b.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
      logError("screenshot " + pngPath + ": cannot read the window: " + SDL_GetError());
      if (out) SDL_FreeSurface(out);
      return false;
    }
  }
  const bool ok = IMG_SavePNG(out, pngPath.c_str()) == 0;
  if (!ok) logError("screenshot " + pngPath + ": cannot be written: " + IMG_GetError());
  if (owned) SDL_FreeSurface(out);
  return ok;
}

// Counts y from the bottom: in a surface 720 high, y = 0 reads row 719. No target, a failed read
// or a point outside the memory surface gives Color::clear().
Color Renderer::readPixel(int x, int y) {
  auto& b = *backend_;
  if (!b.sdl) return Color::clear();
  Uint32 px = 0;
  if (b.surface && !b.window) {
    SDL_RenderFlush(b.sdl);
    if (x < 0 || y < 0 || x >= b.surface->w || y >= b.surface->h) return Color::clear();
    const int row = b.surface->h - 1 - y;
    // The pitch is in bytes, so the row is found through a byte pointer before x counts whole
    // pixels.
    px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.surface->pixels) + row * b.surface->pitch)[x];
  } else {
    const SDL_Rect r{x, static_cast<int>(b.viewport.h) - 1 - y, 1, 1};
    if (SDL_RenderReadPixels(b.sdl, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return Color::clear();
  }
  // For 0xFF336699 this gives red 0.2, green 0.4, blue 0.6 and alpha 1.
  return Color{((px >> 16) & 255) / 255.0f, ((px >> 8) & 255) / 255.0f, (px & 255) / 255.0f, ((px >> 24) & 255) / 255.0f};
}

}  // namespace bm
