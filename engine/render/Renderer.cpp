// The drawing service over SDL's renderer: the draw list, the texture cache, text, the
// window and memory targets, screenshots and the overlay drawers.
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#ifndef BM_DEFAULT_FONT
#define BM_DEFAULT_FONT "Andika-Regular.ttf"
#endif

namespace bm {

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); }
SDL_Color toSdl(Color c) { return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

struct TextureEntry {
  SDL_Texture* tex = nullptr;
  bool failed = false;
  std::string why;  // of the failure
};

struct TextEntry {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  uint64_t lastFrame = 0;
};

// The world-to-pixel mapping of one frame: pixels within the viewport, y down (SDL's way).
struct View {
  float cx = 0, cy = 0, scale = 100, w = 1280, h = 720;
  SDL_FPoint toPixels(Vec2 p) const { return {w * 0.5f + (p.x - cx) * scale, h * 0.5f - (p.y - cy) * scale}; }
};

constexpr uint64_t kTextKeepFrames = 120;  // text textures unused this long are freed

}  // namespace

struct Renderer::Backend {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // memory target
  SDL_Renderer* sdl = nullptr;
  bool vsync = false;
  Rect viewport;  // pixels from the top-left of the output
  std::unordered_map<std::string, TextureEntry> textures;  // by image file
  SDL_Texture* dot = nullptr;
  std::map<int, TTF_Font*> fonts;  // by pixel size
  bool ttfTried = false, ttfOk = false, fontReported = false;
  std::unordered_map<std::string, TextEntry> texts;
  uint64_t frame = 0;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  Mesh mesh;
  View view;

  ~Backend() {
    releaseTarget();
    for (auto& [px, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
    if (ttfOk) TTF_Quit();
  }

  void releaseTarget() {
    for (auto& [file, t] : textures)
      if (t.tex) SDL_DestroyTexture(t.tex);
    textures.clear();
    for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
    texts.clear();
    if (dot) SDL_DestroyTexture(dot);
    dot = nullptr;
    if (sdl) SDL_DestroyRenderer(sdl);
    sdl = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    window = nullptr;
    vsync = false;
  }

  // Common set-up once a renderer exists.
  void prepare() {
    static bool imgInit = false;  // IMG_Init is process-wide and cheap to repeat; once is enough
    if (!imgInit) {
      IMG_Init(IMG_INIT_PNG);
      imgInit = true;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    makeDot();
  }

  // The soft round dot particles use when they have no sprite.
  void makeDot() {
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

  TTF_Font* font(float pixelSize) {
    if (!ttfTried) {
      ttfTried = true;
      ttfOk = TTF_Init() == 0;
      if (!ttfOk) logError(std::string("text cannot be drawn: the font library did not start: ") + TTF_GetError());
    }
    if (!ttfOk) return nullptr;
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
    if (auto it = fonts.find(px); it != fonts.end()) return it->second;
    if (fonts.size() > 24) {  // a window being resized walks through many sizes
      for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
      texts.clear();
      for (auto& [k, f] : fonts) TTF_CloseFont(f);
      fonts.clear();
    }
    TTF_Font* f = TTF_OpenFont(BM_DEFAULT_FONT, px);
    if (!f) {
      if (!fontReported) logError(std::string("font ") + BM_DEFAULT_FONT + " cannot be opened: " + TTF_GetError());
      fontReported = true;
      return nullptr;
    }
    fonts[px] = f;
    return f;
  }

  // Splits text into lines: '\n' always, and at spaces to fit wrapWidth (> 0).
  std::vector<std::string> lines(TTF_Font* f, const std::string& text, float wrapWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
      const size_t nl = text.find('\n', start);
      const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (wrapWidth <= 0) {
        out.push_back(para);
      } else {
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
          size_t sp = para.find(' ', i);
          if (sp == std::string::npos) sp = para.size();
          const std::string word = para.substr(i, sp - i);
          const std::string candidate = line.empty() ? word : line + " " + word;
          int w = 0, h = 0;
          TTF_SizeUTF8(f, candidate.c_str(), &w, &h);
          if (static_cast<float>(w) > wrapWidth && !line.empty()) {
            out.push_back(line);
            line = word;
          } else {
            line = candidate;
          }
          i = sp + 1;
        }
        out.push_back(line);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return out;
  }

  TextEntry* textLine(TTF_Font* f, float pixelSize, const std::string& line) {
    if (line.empty() || !sdl) return nullptr;
    const std::string key = std::to_string(std::lround(pixelSize)) + '\x1f' + line;
    auto it = texts.find(key);
    if (it == texts.end()) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) return nullptr;
      TextEntry e;
      e.tex = SDL_CreateTextureFromSurface(sdl, s);
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (!e.tex) return nullptr;
      SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
      it = texts.emplace(key, e).first;
    }
    it->second.lastFrame = frame;
    return &it->second;
  }

  void evictTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastFrame > kTextKeepFrames) {
        SDL_DestroyTexture(it->second.tex);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Queued triangles go out in one call per texture change.
  SDL_Texture* batchTex = nullptr;
  void flush() {
    if (!idx.empty() && sdl)
      SDL_RenderGeometry(sdl, batchTex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                         static_cast<int>(idx.size()));
    verts.clear();
    idx.clear();
  }
  void useTexture(SDL_Texture* t) {
    if (t != batchTex) {
      flush();
      batchTex = t;
    }
  }
  // Appends mesh vertices already in viewport pixels (y down).
  void appendPixels(const Mesh& m, bool screenYUp) {
    const int base = static_cast<int>(verts.size());
    const float h = viewport.h;
    for (auto& v : m.vertices)
      verts.push_back(SDL_Vertex{SDL_FPoint{v.position.x, screenYUp ? h - v.position.y : v.position.y},
                                 toSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
    for (int i : m.indices) idx.push_back(base + i);
  }
  void appendWorld(const Mesh& m) {
    const int base = static_cast<int>(verts.size());
    for (auto& v : m.vertices) verts.push_back(SDL_Vertex{view.toPixels(v.position), toSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
    for (int i : m.indices) idx.push_back(base + i);
  }
};

// ---- the overlay drawing API ----
class RenderContextImpl final : public RenderContext {
 public:
  explicit RenderContextImpl(Renderer& r) : r_(r), b_(*r.backend_) {}

  int width() const override { return static_cast<int>(b_.viewport.w); }
  int height() const override { return static_cast<int>(b_.viewport.h); }

  void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced, float borderScale) override {
    SDL_Texture* tex = nullptr;
    if (sprite) {
      tex = r_.textureFor(*sprite, "the UI");
      if (!tex) return;
    }
    Mesh m;
    if (!sliced || !sprite) {
      const Vec2 c[4] = {{rect.x, rect.y}, {rect.x + rect.w, rect.y}, {rect.x + rect.w, rect.y + rect.h}, {rect.x, rect.y + rect.h}};
      const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      m.addQuad(c, uv, tint);
    } else {
      float l = sprite->border[0] * borderScale, bo = sprite->border[1] * borderScale,
            rr = sprite->border[2] * borderScale, t = sprite->border[3] * borderScale;
      if (l + rr > rect.w && l + rr > 0) {
        const float k = rect.w / (l + rr);
        l *= k;
        rr *= k;
      }
      if (bo + t > rect.h && bo + t > 0) {
        const float k = rect.h / (bo + t);
        bo *= k;
        t *= k;
      }
      const float W = std::max(1, sprite->width), H = std::max(1, sprite->height);
      const float xs[4] = {rect.x, rect.x + l, rect.x + rect.w - rr, rect.x + rect.w};
      const float ys[4] = {rect.y, rect.y + bo, rect.y + rect.h - t, rect.y + rect.h};
      const float us[4] = {0, sprite->border[0] / W, 1 - sprite->border[2] / W, 1};
      const float vs[4] = {1, 1 - sprite->border[1] / H, sprite->border[3] / H, 0};
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m.vertices.push_back(MeshVertex{{xs[col], ys[row]}, {us[col], vs[row]}, tint});
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
          const int a = row * 4 + col;
          m.addQuadIndices(a, a + 1, a + 5, a + 4);
        }
    }
    b_.useTexture(tex);
    b_.appendPixels(m, true);
  }

  void drawMesh(const SpriteAsset* sprite, const Mesh& mesh) override {
    SDL_Texture* tex = nullptr;
    if (sprite) {
      tex = r_.textureFor(*sprite, "the UI");
      if (!tex) return;
    }
    b_.useTexture(tex);
    b_.appendPixels(mesh, true);
  }

  void fillRect(Rect rect, Color c) override { drawSprite(nullptr, rect, c, false, 1); }

  void drawRectOutline(Rect r, Color c, float t) override {
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
  }

  void drawLine(Vec2 a, Vec2 b, Color c, float thickness) override {
    Vec2 d = b - a;
    const float len = d.length();
    if (len <= 0) return;
    const Vec2 n = Vec2{-d.y / len, d.x / len} * (thickness * 0.5f);
    Mesh m;
    const Vec2 q[4] = {a - n, b - n, b + n, a + n};
    const Vec2 uv[4] = {};
    m.addQuad(q, uv, c);
    b_.useTexture(nullptr);
    b_.appendPixels(m, true);
  }

  Vec2 drawText(const std::string& text, Rect box, float px, Color c, TextAnchor anchor, bool wrap) override {
    TTF_Font* f = b_.font(px);
    if (!f || text.empty()) return {};
    b_.flush();  // text goes out as copies: what was queued must be drawn first
    const auto ls = b_.lines(f, text, wrap ? box.w : 0);
    const float skip = static_cast<float>(TTF_FontLineSkip(f));
    float widest = 0;
    std::vector<TextEntry*> entries;
    for (auto& l : ls) {
      TextEntry* e = b_.textLine(f, px, l);
      entries.push_back(e);
      if (e) widest = std::max(widest, static_cast<float>(e->w));
    }
    const float blockH = skip * static_cast<float>(ls.size());
    const int a = static_cast<int>(anchor), hor = a % 3, ver = a / 3;
    const float top = b_.viewport.h - (box.y + box.h);  // pixels from the top
    float y = ver == 0 ? top : (ver == 1 ? top + (box.h - blockH) * 0.5f : top + box.h - blockH);
    const SDL_Color sc = toSdl(c);
    for (auto* e : entries) {
      if (e) {
        const float w = static_cast<float>(e->w);
        const float x = hor == 0 ? box.x : (hor == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w);
        SDL_SetTextureColorMod(e->tex, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(e->tex, sc.a);
        const SDL_FRect dst{std::round(x), std::round(y), w, static_cast<float>(e->h)};
        SDL_RenderCopyF(b_.sdl, e->tex, nullptr, &dst);
      }
      y += skip;
    }
    return {widest, blockH};
  }

  Vec2 measureText(const std::string& text, float px, float wrapWidth) override {
    return r_.measureText(text, px, wrapWidth);
  }

  void setClip(Rect r) override {
    b_.flush();
    const SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(b_.viewport.h - (r.y + r.h))),
                     static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    SDL_RenderSetClipRect(b_.sdl, &c);
  }
  void clearClip() override {
    b_.flush();
    SDL_RenderSetClipRect(b_.sdl, nullptr);
  }

  Vec2 worldToScreen(Vec3 w) const override {
    const SDL_FPoint p = b_.view.toPixels(w.xy());
    return {p.x, b_.viewport.h - p.y};
  }

 private:
  Renderer& r_;
  Renderer::Backend& b_;
};

// ---- the service ----
Renderer::Renderer() : debug_(std::make_unique<DebugOverlay>()), backend_(std::make_unique<Backend>()) {}

Renderer::~Renderer() {
  for (auto* d : drawables_) d->registry_ = nullptr;
  drawables_.clear();
}

void Renderer::addDrawable(Drawable* d) {
  if (d->registry_) return;
  d->registry_ = this;
  d->registrySlot_ = drawables_.size();
  drawables_.push_back(d);
}

void Renderer::removeDrawable(Drawable* d) {
  if (d->registry_ != this) return;
  const size_t i = d->registrySlot_;
  if (i < drawables_.size() && drawables_[i] == d) {
    drawables_[i] = drawables_.back();
    drawables_[i]->registrySlot_ = i;
    drawables_.pop_back();
  }
  d->registry_ = nullptr;
  // The list of this frame may still name it; it must not be drawn from there.
  drawList_.erase(std::remove_if(drawList_.begin(), drawList_.end(), [d](const DrawEntry& e) { return e.drawable == d; }),
                  drawList_.end());
}

void Renderer::ensureSortingLayers() {
  auto* a = Engine::get().findService<Assets>();
  const std::string& root = a ? a->sourceRoot() : std::string();
  if (layersLoaded_ && root == layersRoot_) return;
  layersLoaded_ = true;
  layersRoot_ = root;
  if (root.empty()) return;
  const std::string path = a->sourcePath("sorting_layers.json");
  if (!Assets::fileExists(path)) return;
  std::string err;
  if (!layers_.loadFile(path, err)) logError("sorting layers: " + err);
}

SortingLayers& Renderer::sortingLayers() {
  ensureSortingLayers();
  return layers_;
}

int Renderer::layerIndexFor(const Drawable& d) {
  ensureSortingLayers();
  const int i = layers_.indexOf(d.sortingLayerName);
  if (i >= 0) return i;
  if (std::find(reportedLayers_.begin(), reportedLayers_.end(), d.sortingLayerName) == reportedLayers_.end()) {
    reportedLayers_.push_back(d.sortingLayerName);
    logWarning("sorting layer \"" + d.sortingLayerName + "\" of " + (d.object() ? d.object()->path() : std::string("?")) +
               " is not in sorting_layers.json; it is drawn in \"Default\"");
  }
  return layers_.defaultIndex();
}

const std::vector<DrawEntry>& Renderer::buildDrawList() {
  ensureSortingLayers();
  const uint64_t version = layers_.version();
  drawList_.clear();
  drawList_.reserve(drawables_.size());
  for (Drawable* d : drawables_) {
    // The cached layer index, looked up again only when the name or the list changed.
    if (d->cachedLayersVersion_ != version || d->cachedLayerName_ != d->sortingLayerName) {
      d->cachedLayerName_ = d->sortingLayerName;
      d->cachedLayersVersion_ = version;
      d->cachedLayerIndex_ = layerIndexFor(*d);
    }
    const uint64_t key = (static_cast<uint64_t>(d->cachedLayerIndex_) << 32) |
                         (static_cast<uint32_t>(d->sortingOrder) ^ 0x80000000u);
    drawList_.push_back(DrawEntry{key, d->id(), d});
  }
  std::sort(drawList_.begin(), drawList_.end(),
            [](const DrawEntry& a, const DrawEntry& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
  return drawList_;
}

int Renderer::addOverlayDrawer(OverlayDrawer drawer, int order) {
  const int id = nextOverlayId_++;
  overlays_.push_back(Overlay{id, order, std::move(drawer)});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}

void Renderer::removeOverlayDrawer(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                  overlays_.end());
}

DebugOverlay& Renderer::debugOverlay() { return *debug_; }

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
  b.viewport = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  b.prepare();
  return true;
}

bool Renderer::useWindow(SDL_Window* window, bool vsync, std::string& error) {
  auto& b = *backend_;
  b.releaseTarget();
  const Uint32 vs = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  b.sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vs);
  if (!b.sdl) b.sdl = SDL_CreateRenderer(window, -1, vs);
  if (!b.sdl) b.sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!b.sdl) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(b.sdl, &info) == 0) b.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  b.window = window;
  b.prepare();
  viewport();
  return true;
}

void Renderer::releaseTarget() { backend_->releaseTarget(); }
bool Renderer::hasTarget() const { return backend_->sdl != nullptr; }
bool Renderer::hasWindow() const { return backend_->window != nullptr; }
bool Renderer::vsyncActive() const { return backend_->vsync; }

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

// ---- images ----
std::string Renderer::resolveImagePath(const SpriteAsset& s) const {
  std::string f = s.file.empty() ? s.name + ".png" : s.file;
  if (!f.empty() && f[0] == '/') return f;
  if (auto* a = Engine::get().findService<Assets>(); a && !a->generatedRoot().empty()) {
    const std::string p = a->generatedPath("art/" + f);
    if (Assets::fileExists(p) || !Assets::fileExists(f)) return p;
  }
  return f;
}

void Renderer::reportImage(const SpriteAsset& s, const std::string& file, const std::string& why,
                           const std::string& wantedBy, std::string* errors) {
  const std::string msg = "image of sprite \"" + s.name + "\" (" + file + ") cannot be read, wanted by " + wantedBy + ": " + why;
  if (errors) *errors += msg + "\n";
  if (std::find(reportedImages_.begin(), reportedImages_.end(), file) != reportedImages_.end()) return;
  reportedImages_.push_back(file);
  logError(msg);
}

SDL_Texture* Renderer::textureFor(const SpriteAsset& s, const std::string& wantedBy, std::string* errors) {
  auto& b = *backend_;
  if (!b.sdl) return nullptr;
  const std::string path = resolveImagePath(s);
  auto& e = b.textures[path];
  if (e.tex) return e.tex;
  if (e.failed) {
    if (errors) reportImage(s, path, e.why, wantedBy, errors);
    return nullptr;
  }
  SDL_Surface* surf = IMG_Load(path.c_str());
  if (!surf) {
    e.failed = true;
    e.why = IMG_GetError();
    reportImage(s, path, e.why, wantedBy, errors);
    return nullptr;
  }
  e.tex = SDL_CreateTextureFromSurface(b.sdl, surf);
  SDL_FreeSurface(surf);
  if (!e.tex) {
    e.failed = true;
    e.why = SDL_GetError();
    reportImage(s, path, e.why, wantedBy, errors);
    return nullptr;
  }
  SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
  return e.tex;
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
  auto note = [&](const SpriteAsset* s, SceneObject& o) {
    if (!s) return;
    auto& w = wanted.try_emplace(resolveImagePath(*s), Want{s, {}, 0}).first->second;
    if (w.objects.size() < 3) w.objects.push_back(o.path());
    ++w.count;
  };
  for (auto& o : world().objects()) {
    if (o->isDestroying()) continue;
    for (auto& c : o->components()) {
      if (auto* d = dynamic_cast<Drawable*>(c.get())) note(d->textureSprite(), *o);
      else if (auto* img = dynamic_cast<Image*>(c.get())) note(img->sprite.get(), *o);
    }
  }
  auto& b = *backend_;
  // Images no object wants any more make room for the new scene's.
  for (auto it = b.textures.begin(); it != b.textures.end();) {
    if (!wanted.count(it->first)) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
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
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
      reportImage(*w.sprite, path, SDL_GetError(), who, &errors);
      ok = false;
      continue;
    }
    const bool png = IMG_isPNG(rw) != 0;
    SDL_RWclose(rw);
    if (!png) {
      SDL_Surface* s = IMG_Load(path.c_str());
      if (!s) {
        reportImage(*w.sprite, path, IMG_GetError(), who, &errors);
        ok = false;
        continue;
      }
      SDL_FreeSurface(s);
    }
  }
  return ok;
}

// ---- drawing ----
Vec2 Renderer::worldToScreen(Vec3 world) const {
  const Rect vp = hasTarget() ? viewport() : Rect{0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())};
  View v;
  v.w = vp.w;
  v.h = vp.h;
  Camera* cam = Camera::main();
  const float half = cam ? cam->halfHeight() : 5.0f;
  if (cam) {
    const Vec3 p = cam->object()->position();
    v.cx = p.x;
    v.cy = p.y;
  }
  v.scale = v.h / (2 * half);
  const SDL_FPoint px = v.toPixels(world.xy());
  return {px.x, v.h - px.y};
}

Vec2 Renderer::measureText(const std::string& text, float px, float wrapWidth) {
  auto& b = *backend_;
  TTF_Font* f = b.font(px);
  if (!f || text.empty()) return {};
  const auto ls = b.lines(f, text, wrapWidth);
  int widest = 0;
  for (auto& l : ls) {
    int w = 0, h = 0;
    if (!l.empty()) TTF_SizeUTF8(f, l.c_str(), &w, &h);
    widest = std::max(widest, w);
  }
  return {static_cast<float>(widest), static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(ls.size()))};
}

bool Renderer::renderScene() {
  auto& b = *backend_;
  if (!b.sdl && !useMemoryTarget()) return false;
  ++b.frame;
  const Rect vp = viewport();
  SDL_RenderSetViewport(b.sdl, nullptr);
  SDL_RenderSetClipRect(b.sdl, nullptr);
  SDL_SetRenderDrawColor(b.sdl, 0, 0, 0, 255);
  SDL_RenderClear(b.sdl);  // the letterbox bars
  const SDL_Rect sdlVp{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w), static_cast<int>(vp.h)};
  SDL_RenderSetViewport(b.sdl, &sdlVp);

  Camera* cam = Camera::main();
  const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
  SDL_SetRenderDrawBlendMode(b.sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(b.sdl, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
  const SDL_Rect all{0, 0, sdlVp.w, sdlVp.h};
  SDL_RenderFillRect(b.sdl, &all);
  SDL_SetRenderDrawBlendMode(b.sdl, SDL_BLENDMODE_BLEND);

  const float half = cam ? cam->halfHeight() : 5.0f;
  b.view = View{};
  if (cam) {
    const Vec3 p = cam->object()->position();
    b.view.cx = p.x;
    b.view.cy = p.y;
  }
  b.view.w = vp.w;
  b.view.h = vp.h;
  b.view.scale = vp.h / (2 * half);

  buildDrawList();
  b.batchTex = nullptr;
  for (const DrawEntry& e : drawList_) {
    Drawable* d = e.drawable;
    b.mesh.clear();
    if (!d->buildMesh(b.mesh)) continue;
    SDL_Texture* tex = nullptr;
    if (const SpriteAsset* s = d->textureSprite()) {
      tex = textureFor(*s, d->object()->path());
      if (!tex) continue;  // reported once; draws nothing
    } else if (d->wantsDotTexture()) {
      tex = b.dot;
    }
    b.useTexture(tex);
    b.appendWorld(b.mesh);
  }
  b.flush();

  RenderContextImpl rc(*this);
  // A drawer may add or remove drawers: run over a copy.
  const auto overlays = overlays_;
  bool debugDrawn = false;
  for (auto& o : overlays) {
    if (!debugDrawn && o.order > kDebugOverlayOrder) {
      b.flush();
      debug_->draw(rc);
      debugDrawn = true;
    }
    if (o.fn) o.fn(rc);
    b.flush();
  }
  if (!debugDrawn) debug_->draw(rc);
  b.flush();
  SDL_RenderSetClipRect(b.sdl, nullptr);
  b.evictTexts();
  return true;
}

bool Renderer::drawFrame() {
  if (!renderScene()) return false;
  auto& b = *backend_;
  if (b.window) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_RenderPresent(b.sdl);
    lastPresent_ = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
  } else {
    SDL_RenderFlush(b.sdl);
    lastPresent_ = 0;
  }
  return true;
}

bool Renderer::screenshot(const std::string& pngPath) {
  auto& b = *backend_;
  if (!b.window) {
    const int w = screen().width(), h = screen().height();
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

Color Renderer::readPixel(int x, int y) {
  auto& b = *backend_;
  if (!b.sdl) return Color::clear();
  Uint32 px = 0;
  if (b.surface && !b.window) {
    SDL_RenderFlush(b.sdl);
    if (x < 0 || y < 0 || x >= b.surface->w || y >= b.surface->h) return Color::clear();
    const int row = b.surface->h - 1 - y;
    px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.surface->pixels) + row * b.surface->pitch)[x];
  } else {
    const SDL_Rect r{x, static_cast<int>(b.viewport.h) - 1 - y, 1, 1};
    if (SDL_RenderReadPixels(b.sdl, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return Color::clear();
  }
  return Color{((px >> 16) & 255) / 255.0f, ((px >> 8) & 255) / 255.0f, (px & 255) / 255.0f, ((px >> 24) & 255) / 255.0f};
}

// ---- the frame ----
void Renderer::onPhase(Phase p) {
  switch (p) {
    case Phase::BeginFrame:
      if (preloadPending_) {
        std::string errors;
        preload(errors);  // each problem is logged once
      }
      break;
    case Phase::Animation: {
      const float dt = gameTime().deltaTime();
      // Index loop: advancing never adds or removes drawables.
      for (size_t i = 0; i < drawables_.size(); ++i) drawables_[i]->advance(dt);
      break;
    }
    case Phase::Render:
      if (hasWindow()) drawFrame();
      break;
    default:
      break;
  }
}

void Renderer::onSceneUnloaded() { preloadPending_ = true; }

void registerRenderTypes() {
  auto& r = TypeRegistry::instance();
  r.add<SpriteRenderer>("SpriteRenderer");
  r.add<LineRenderer>("LineRenderer");
  r.add<ParticleSystem>("ParticleSystem");
}

}  // namespace bm
