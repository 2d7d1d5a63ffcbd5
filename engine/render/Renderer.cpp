// The drawing service's frame: the list of drawables sorted into draw order, the overlay
// drawers, drawing one frame of the world and the overlays, and deciding whether a window
// frame needs drawing at all. Targets, pictures and text live beside it (see Renderer.h).
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace bm {

// ---- the overlay drawing API ----
// Draws what overlay drawers ask for, in screen pixels over the world.
class RenderContextImpl final : public RenderContext {
 public:
  explicit RenderContextImpl(Renderer& r) : r_(r), b_(*r.backend_) {}

  int width() const override { return static_cast<int>(b_.viewport.w); }
  int height() const override { return static_cast<int>(b_.viewport.h); }

  void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced, float borderScale) override {
    const TextureEntry* tex = nullptr;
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
    put(tex, m);
  }

  void drawMesh(const SpriteAsset* sprite, const Mesh& mesh) override {
    const TextureEntry* tex = nullptr;
    if (sprite) {
      tex = r_.textureFor(*sprite, "the UI");
      if (!tex) return;
    }
    put(tex, mesh);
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
    return b_.drawText(text, box, px, c, anchor, wrap);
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

  Vec2 worldToScreen(Vec3 w) const override { return b_.view.toScreen(w.xy()); }

 private:
  void put(const TextureEntry* tex, const Mesh& m) {
    if (tex) {
      b_.appendTextured(*tex, m, false);
    } else {
      b_.useTexture(nullptr);
      b_.appendPixels(m, true);
    }
  }

  Renderer& r_;
  Renderer::Backend& b_;
};

// ---- the picture's signature ----
// Goes through a frame like drawing would, without drawing: every call adds what it would
// put on screen to a running sum. Two frames with the same sum look the same.
class SignatureContext final : public RenderContext {
 public:
  explicit SignatureContext(Renderer& r) : r_(r), b_(*r.backend_) {}

  void add(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= c[i];
      h_ *= 1099511628211ull;
    }
  }
  template <class T>
  void addValue(const T& v) {
    add(&v, sizeof v);
  }
  void addMesh(const Mesh& m) {
    addValue(m.vertices.size());
    if (!m.vertices.empty()) add(m.vertices.data(), m.vertices.size() * sizeof(MeshVertex));
    if (!m.indices.empty()) add(m.indices.data(), m.indices.size() * sizeof(int));
  }
  uint64_t sum() const { return h_ ? h_ : 1; }

  int width() const override { return static_cast<int>(b_.viewport.w); }
  int height() const override { return static_cast<int>(b_.viewport.h); }
  void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced, float borderScale) override {
    addValue(1);
    addValue(sprite);
    addValue(rect);
    addValue(tint);
    addValue(sliced);
    addValue(borderScale);
  }
  void drawMesh(const SpriteAsset* sprite, const Mesh& mesh) override {
    addValue(2);
    addValue(sprite);
    addMesh(mesh);
  }
  void fillRect(Rect rect, Color c) override { drawSprite(nullptr, rect, c, false, 1); }
  void drawRectOutline(Rect r, Color c, float t) override {
    addValue(3);
    addValue(r);
    addValue(c);
    addValue(t);
  }
  void drawLine(Vec2 a, Vec2 b, Color c, float t) override {
    addValue(4);
    addValue(a);
    addValue(b);
    addValue(c);
    addValue(t);
  }
  Vec2 drawText(const std::string& text, Rect box, float px, Color c, TextAnchor anchor, bool wrap) override {
    addValue(5);
    add(text.data(), text.size());
    addValue(box);
    addValue(px);
    addValue(c);
    addValue(anchor);
    addValue(wrap);
    Vec2 size = b_.measureText(text, px, wrap ? box.w : 0);
    return size;
  }
  Vec2 measureText(const std::string& text, float px, float wrapWidth) override {
    return r_.measureText(text, px, wrapWidth);
  }
  void setClip(Rect r) override {
    addValue(6);
    addValue(r);
  }
  void clearClip() override { addValue(7); }
  Vec2 worldToScreen(Vec3 w) const override { return b_.view.toScreen(w.xy()); }

 private:
  Renderer& r_;
  Renderer::Backend& b_;
  uint64_t h_ = 1469598103934665603ull;
};

// ---- the service ----
Renderer::Renderer() : debug_(std::make_unique<DebugOverlay>()), backend_(std::make_unique<Backend>()) {}

Renderer::~Renderer() {
  for (auto* d : drawables_) d->registry_ = nullptr;
  drawables_.clear();
  advancing_.clear();
}

void Renderer::addDrawable(Drawable* d) {
  if (d->registry_) return;
  d->registry_ = this;
  d->registrySlot_ = drawables_.size();
  drawables_.push_back(d);
  if (d->advances()) advancing_.push_back(d);
}

void Renderer::removeDrawable(Drawable* d) {
  if (d->registry_ != this) return;
  const size_t i = d->registrySlot_;
  if (i < drawables_.size() && drawables_[i] == d) {
    drawables_[i] = drawables_.back();
    drawables_[i]->registrySlot_ = i;
    drawables_.pop_back();
  }
  // Not by advances(): while its destructor runs, a particle effect no longer says it does.
  advancing_.erase(std::remove(advancing_.begin(), advancing_.end(), d), advancing_.end());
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

// ---- drawing ----
Vec2 Renderer::worldToScreen(Vec3 world) const {
  const Rect vp = hasTarget() ? viewport() : Rect{0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())};
  return View::ofCamera(Camera::main(), vp.w, vp.h).toScreen(world.xy());
}

uint64_t Renderer::frameSignature() {
  auto& b = *backend_;
  SignatureContext sig(*this);
  const Rect vp = viewport();
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
  sig.addValue(vp);
  sig.addValue(bg);
  sig.addValue(hiResActive());
  b.view = View::ofCamera(cam, vp.w, vp.h);
  buildDrawList();
  // The meshes are kept: a frame that turns out to need drawing draws these.
  b.built.clear();
  for (const DrawEntry& e : drawList_) {
    Drawable* d = e.drawable;
    if (b.built.size() == b.meshPool.size()) b.meshPool.emplace_back();
    Mesh& m = b.meshPool[b.built.size()];
    m.clear();
    if (!d->buildMesh(m)) continue;
    b.built.push_back(d);
    sig.addValue(d->textureSprite());
    sig.addValue(d->wantsDotTexture());
    sig.addMesh(m);
  }
  const auto overlays = overlays_;
  bool debugDrawn = false;
  for (auto& o : overlays) {
    if (!debugDrawn && o.order > kDebugOverlayOrder) {
      debug_->draw(sig);
      debugDrawn = true;
    }
    if (o.fn) o.fn(sig);
  }
  if (!debugDrawn) debug_->draw(sig);
  return sig.sum();
}

bool Renderer::drawWindowFrame() {
  if (!hasWindow()) return false;
  const uint64_t sig = frameSignature();
  if (sig == lastSignature_) {
    backend_->built.clear();
    lastFrameDrawn_ = false;
    ++unchangedFrames_;
    lastPresent_ = 0;
    return true;
  }
  lastSignature_ = sig;
  unchangedFrames_ = 0;
  lastFrameDrawn_ = presentFrame(true);
  return lastFrameDrawn_;
}

bool Renderer::renderScene(bool reuseMeshes) {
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

  b.view = View::ofCamera(cam, vp.w, vp.h);

  if (!reuseMeshes) {
    buildDrawList();
    b.built.clear();
    for (const DrawEntry& e : drawList_) {
      if (b.built.size() == b.meshPool.size()) b.meshPool.emplace_back();
      Mesh& m = b.meshPool[b.built.size()];
      m.clear();
      if (e.drawable->buildMesh(m)) b.built.push_back(e.drawable);
    }
  }
  b.batchTex = nullptr;
  for (size_t i = 0; i < b.built.size(); ++i) {
    Drawable* d = b.built[i];
    const Mesh& m = b.meshPool[i];
    if (const SpriteAsset* s = d->textureSprite()) {
      const TextureEntry* tex = textureFor(*s, d->object()->path());
      if (!tex) continue;  // reported once; draws nothing
      b.appendTextured(*tex, m, true);
      continue;
    }
    b.useTexture(d->wantsDotTexture() ? b.dot : nullptr);
    b.appendWorld(m);
  }
  b.built.clear();  // the drawables may go before the next frame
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
      for (size_t i = 0; i < advancing_.size(); ++i) advancing_[i]->advance(dt);
      break;
    }
    case Phase::Render:
      if (hasWindow()) drawWindowFrame();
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
