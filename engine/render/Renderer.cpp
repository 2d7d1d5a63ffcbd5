// The drawing service's frame: the list of drawables sorted into draw order, the overlay
// drawers, drawing one frame of the world and the overlays, and deciding whether a window
// frame needs drawing at all. Targets, pictures and text live beside it (see Renderer.h).
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace bm {

uint64_t sumBytes(const void* p, size_t n, uint64_t h) {
  const auto* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= c[i];
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

// Overlay drawing that lands on nothing: fully transparent, or wholly outside the view or
// the clip rectangle. Such calls are neither drawn nor counted in the frame's signature.
class OverlayReach {
 public:
  OverlayReach(float w, float h) : w_(w), h_(h) { clearClip(); }
  // The pixels SDL keeps for a clip rectangle (it rounds outwards), in screen pixels.
  void setClip(Rect r) {
    const float x0 = std::floor(r.x), top = std::floor(h_ - (r.y + r.h));
    area_ = Rect{x0, h_ - (top + std::ceil(r.h)), std::ceil(r.w), std::ceil(r.h)};
    area_ = intersect(area_, Rect{0, 0, w_, h_});
  }
  void clearClip() { area_ = Rect{0, 0, w_, h_}; }
  static bool transparent(Color c) { return toByte(c.a) == 0; }
  bool misses(Rect r) const {
    const float x0 = std::min(r.x, r.x + r.w), x1 = std::max(r.x, r.x + r.w);
    const float y0 = std::min(r.y, r.y + r.h), y1 = std::max(r.y, r.y + r.h);
    return !(x1 > area_.x && x0 < area_.x + area_.w && y1 > area_.y && y0 < area_.y + area_.h);
  }
  bool misses(Rect r, Color tint) const { return transparent(tint) || misses(r); }
  bool misses(const Mesh& m) const {
    if (m.vertices.empty() || m.indices.empty()) return true;
    float x0 = m.vertices[0].position.x, x1 = x0, y0 = m.vertices[0].position.y, y1 = y0;
    bool seen = false;
    for (const MeshVertex& v : m.vertices) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
      seen = seen || !transparent(v.color);
    }
    return !seen || misses(Rect{x0, y0, x1 - x0, y1 - y0});
  }

 private:
  static Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  float w_, h_;
  Rect area_;
};

}  // namespace

// ---- the overlay drawing API ----
// Draws what overlay drawers ask for, in screen pixels over the world.
class RenderContextImpl final : public RenderContext {
 public:
  explicit RenderContextImpl(Renderer& r) : r_(r), b_(*r.backend_), reach_(b_.viewport.w, b_.viewport.h) {}

  // Both sizes are the view's, not the window's: overlay coordinates leave out the letterbox bars.
  // Fractions of a pixel are cut off.
  int width() const override { return static_cast<int>(b_.viewport.w); }
  int height() const override { return static_cast<int>(b_.viewport.h); }

  void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced, float borderScale) override {
    if (reach_.misses(rect, tint)) return;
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
    if (reach_.misses(mesh)) return;
    const TextureEntry* tex = nullptr;
    if (sprite) {
      tex = r_.textureFor(*sprite, "the UI");
      if (!tex) return;
    }
    put(tex, mesh);
  }

  void fillRect(Rect rect, Color c) override { drawSprite(nullptr, rect, c, false, 1); }

  void drawRectOutline(Rect r, Color c, float t) override {
    if (OverlayReach::transparent(c)) return;
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
  }

  void drawLine(Vec2 a, Vec2 b, Color c, float thickness) override {
    if (OverlayReach::transparent(c)) return;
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
    if (OverlayReach::transparent(c)) return b_.measureText(text, px, wrap ? box.w : 0);
    return b_.drawText(text, box, px, c, anchor, wrap);
  }

  Vec2 measureText(const std::string& text, float px, float wrapWidth) override {
    return r_.measureText(text, px, wrapWidth);
  }

  void setClip(Rect r) override {
    b_.flush();
    const SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(b_.viewport.h - (r.y + r.h))),
                     static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    b_.applyClip(&c);
    reach_.setClip(r);
  }
  void clearClip() override {
    b_.flush();
    b_.applyClip(nullptr);
    reach_.clearClip();
  }

  Vec2 worldToScreen(Vec3 w) const override { return b_.view.toScreen(w.xy()); }

 private:
  // The shared end of drawSprite and drawMesh. Untextured meshes must unset the texture first, or
  // they would join a batch using the previous picture.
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
  OverlayReach reach_;
};

// ---- the overlays' calls ----
// The overlay drawers run once a frame into a list of calls, each with the sum of what it
// puts on screen: the frame's signature adds the sums, drawing plays the calls back (from
// the still layer's end when the layer holds the first of them).
class OverlayRecorder final : public RenderContext {
 public:
  explicit OverlayRecorder(Renderer& r) : r_(r), b_(*r.backend_), reach_(b_.viewport.w, b_.viewport.h) {}

  int width() const override { return static_cast<int>(b_.viewport.w); }
  int height() const override { return static_cast<int>(b_.viewport.h); }
  void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced, float borderScale) override {
    if (reach_.misses(rect, tint)) return;
    OverlayCall& c = add(OverlayCall::Sprite);
    c.sprite = sprite, c.rect = rect, c.color = tint, c.sliced = sliced, c.borderScale = borderScale;
    seal(c);
  }
  void drawMesh(const SpriteAsset* sprite, const Mesh& mesh) override {
    if (reach_.misses(mesh)) return;
    OverlayCall& c = add(OverlayCall::MeshCall);
    c.sprite = sprite, c.mesh = mesh;
    seal(c);
  }
  void fillRect(Rect rect, Color c) override { drawSprite(nullptr, rect, c, false, 1); }
  void drawRectOutline(Rect r, Color c, float t) override {
    if (OverlayReach::transparent(c)) return;
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
  }
  void drawLine(Vec2 a, Vec2 b, Color c, float t) override {
    if (OverlayReach::transparent(c)) return;
    OverlayCall& k = add(OverlayCall::Line);
    k.a = a, k.b = b, k.color = c, k.px = t;
    seal(k);
  }
  Vec2 drawText(const std::string& text, Rect box, float px, Color c, TextAnchor anchor, bool wrap) override {
    const Vec2 size = b_.measureText(text, px, wrap ? box.w : 0);
    if (OverlayReach::transparent(c)) return size;
    OverlayCall& k = add(OverlayCall::Text);
    k.text = text, k.rect = box, k.px = px, k.color = c, k.anchor = anchor, k.wrap = wrap;
    seal(k);
    return size;
  }
  Vec2 measureText(const std::string& text, float px, float wrapWidth) override {
    return r_.measureText(text, px, wrapWidth);
  }
  void setClip(Rect r) override {
    OverlayCall& k = add(OverlayCall::Clip);
    k.rect = r;
    seal(k);
    reach_.setClip(r);
  }
  void clearClip() override {
    seal(add(OverlayCall::NoClip));
    reach_.clearClip();
  }
  Vec2 worldToScreen(Vec3 w) const override { return b_.view.toScreen(w.xy()); }

 private:
  OverlayCall& add(OverlayCall::Kind k) {
    b_.calls.emplace_back();
    b_.calls.back().kind = k;
    return b_.calls.back();
  }
  void seal(OverlayCall& c) {
    uint64_t h = sumBytes(&c.kind, sizeof c.kind);
    h = sumBytes(&c.sprite, sizeof c.sprite, h);
    h = sumBytes(&c.rect, sizeof c.rect, h);
    h = sumBytes(&c.color, sizeof c.color, h);
    h = sumBytes(&c.sliced, sizeof c.sliced, h);
    h = sumBytes(&c.borderScale, sizeof c.borderScale, h);
    h = sumBytes(&c.a, sizeof c.a, h);
    h = sumBytes(&c.b, sizeof c.b, h);
    h = sumBytes(&c.px, sizeof c.px, h);
    h = sumBytes(&c.anchor, sizeof c.anchor, h);
    h = sumBytes(&c.wrap, sizeof c.wrap, h);
    h = sumBytes(c.text.data(), c.text.size(), h);
    const size_t n = c.mesh.vertices.size();
    h = sumBytes(&n, sizeof n, h);
    h = sumBytes(c.mesh.vertices.data(), n * sizeof(MeshVertex), h);
    h = sumBytes(c.mesh.indices.data(), c.mesh.indices.size() * sizeof(int), h);
    c.sum = h;
  }
  Renderer& r_;
  Renderer::Backend& b_;
  OverlayReach reach_;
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

// Cheap to call before every lookup: it reads the file only the first time or when the content
// root has changed.
void Renderer::ensureSortingLayers() {
  auto* a = Engine::get().findService<Assets>();
  const std::string& root = a ? a->sourceRoot() : std::string();
  if (layersLoaded_ && root == layersRoot_) return;
  // Marked as loaded before the read, so a missing or bad file is tried and logged once per root,
  // not on every lookup.
  layersLoaded_ = true;
  layersRoot_ = root;
  // Also covers the case without an Assets service: root is then empty, and a, which is null, is
  // not used below.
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
  // Reported once per layer name, not per object: the warning names the first drawable found with
  // it, and later ones with the same name stay silent.
  if (std::find(reportedLayers_.begin(), reportedLayers_.end(), d.sortingLayerName) == reportedLayers_.end()) {
    reportedLayers_.push_back(d.sortingLayerName);
    logWarning("sorting layer \"" + d.sortingLayerName + "\" of " + (d.object() ? d.object()->path() : std::string("?")) +
               " is not in sorting_layers.json; it is drawn in \"Default\"");
  }
  return layers_.defaultIndex();
}

const std::vector<DrawEntry>& Renderer::buildDrawList() {
  // Must come before the version is read. A list loaded in the middle of the loop would bump the
  // version and leave the earlier entries with indices from the old list.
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
    // One number compares by layer first, then by order. Flipping the top bit makes signed orders
    // sort correctly as unsigned: -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes
    // 0x80000001. DrawEntry::order() flips it back.
    const uint64_t key = (static_cast<uint64_t>(d->cachedLayerIndex_) << 32) |
                         (static_cast<uint32_t>(d->sortingOrder) ^ 0x80000000u);
    drawList_.push_back(DrawEntry{key, d->id(), d});
  }
  // The id settles equal keys. std::sort does not keep ties in place, so without it overlapping
  // drawables could swap from frame to frame.
  std::sort(drawList_.begin(), drawList_.end(),
            [](const DrawEntry& a, const DrawEntry& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
  return drawList_;
}

bool Renderer::anyEffectPlaying(const std::function<bool(const ParticleSystem&)>& ambient) const {
  for (Drawable* d : advancing_) {
    const auto* p = dynamic_cast<const ParticleSystem*>(d);
    if (p && p->isAlive() && !(ambient && ambient(*p))) return true;
  }
  return false;
}

// Sorted on insertion, so drawing just walks the list; the stable sort keeps drawers of equal
// order as they were added. The returned id is the only handle for removeOverlayDrawer, which
// ignores an id it does not find.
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
  // With no target yet, the screen's size stands in, so positions can be asked for before anything
  // is drawn.
  const Rect vp = hasTarget() ? viewport() : Rect{0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())};
  return View::ofCamera(Camera::main(), vp.w, vp.h).toScreen(world.xy());
}

uint64_t Renderer::frameSignature() {
  auto& b = *backend_;
  const Rect vp = viewport();
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
  const bool hires = hiResActive();
  uint64_t h = sumBytes(&vp, sizeof vp);
  h = sumBytes(&bg, sizeof bg, h);
  h = sumBytes(&hires, sizeof hires, h);
  b.view = View::ofCamera(cam, vp.w, vp.h);
  // The meshes and calls are kept: a frame that turns out to need drawing draws these.
  buildVisibleMeshes();
  recordOverlays();
  for (uint64_t s : b.builtSums) h = sumBytes(&s, sizeof s, h);
  for (const OverlayCall& c : b.calls) h = sumBytes(&c.sum, sizeof c.sum, h);
  return h ? h : 1;
}

void Renderer::recordOverlays() {
  auto& b = *backend_;
  b.calls.clear();
  OverlayRecorder rec(*this);
  // A drawer may add or remove drawers: run over a copy.
  const auto overlays = overlays_;
  bool debugDrawn = false;
  for (auto& o : overlays) {
    if (!debugDrawn && o.order > kDebugOverlayOrder) {
      debug_->draw(rec);
      debugDrawn = true;
    }
    if (o.fn) o.fn(rec);
  }
  if (!debugDrawn) debug_->draw(rec);
}

void Renderer::playCalls(size_t from, size_t to, const SDL_Rect* region) {
  auto& b = *backend_;
  RenderContextImpl rc(*this);
  b.applyClip(nullptr);
  // The clip in force where the calls start (the layer may hold the calls that set it).
  for (size_t i = from; i-- > 0;) {
    const OverlayCall& c = b.calls[i];
    if (c.kind == OverlayCall::Clip) {
      rc.setClip(c.rect);
      break;
    }
    if (c.kind == OverlayCall::NoClip) break;
  }
  const size_t nb = b.built.size();
  for (size_t i = from; i < to; ++i) {
    const OverlayCall& c = b.calls[i];
    if (region && c.kind != OverlayCall::Clip && c.kind != OverlayCall::NoClip &&
        !SDL_HasIntersection(&b.items[nb + i].box, region))
      continue;
    switch (c.kind) {
      case OverlayCall::Sprite: rc.drawSprite(c.sprite, c.rect, c.color, c.sliced, c.borderScale); break;
      case OverlayCall::MeshCall: rc.drawMesh(c.sprite, c.mesh); break;
      case OverlayCall::Line: rc.drawLine(c.a, c.b, c.color, c.px); break;
      case OverlayCall::Text: rc.drawText(c.text, c.rect, c.px, c.color, c.anchor, c.wrap); break;
      case OverlayCall::Clip: rc.setClip(c.rect); break;
      case OverlayCall::NoClip: rc.clearClip(); break;
    }
  }
  b.flush();
  b.applyClip(nullptr);
}

// ---- what can be seen ----
// A drawable is left out of the frame when it lands on no pixel: every vertex fully
// transparent, wholly outside the view, or wholly behind the solid part of pictures drawn in
// front of it. Going front to back, each upright picture with a solid rectangle (see
// TextureEntry::opaque) drawn at full alpha hides whatever lies entirely inside that
// rectangle's pixels, a pixel in from its edges. Leaving these out changes no pixel.
void Renderer::buildVisibleMeshes() {
  auto& b = *backend_;
  buildDrawList();
  b.built.clear();
  for (const DrawEntry& e : drawList_) {
    if (b.built.size() == b.meshPool.size()) b.meshPool.emplace_back();
    Mesh& m = b.meshPool[b.built.size()];
    m.clear();
    if (e.drawable->buildMesh(m)) b.built.push_back(e.drawable);
  }
  const size_t n = b.built.size();
  const float W = b.view.w, H = b.view.h;
  auto& covers = b.covers;
  covers.clear();
  b.keep.assign(n, drawEverything_ ? 1 : 0);
  for (size_t i = drawEverything_ ? 0 : n; i-- > 0;) {
    const Mesh& m = b.meshPool[i];
    if (m.indices.empty() || m.vertices.empty()) continue;
    PixelBox box{1e30f, 1e30f, -1e30f, -1e30f};
    bool seen = false, solid = true;
    for (const MeshVertex& v : m.vertices) {
      const Vec2 p = b.view.toPixels(v.position);
      box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
      box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
      const Uint8 a = toByte(v.color.a);
      seen = seen || a > 0;
      solid = solid && a == 255;
    }
    if (!seen) continue;
    if (box.x1 <= 0 || box.y1 <= 0 || box.x0 >= W || box.y0 >= H) continue;
    bool hidden = false;
    for (const PixelBox& c : covers)
      if (box.x0 >= c.x0 && box.x1 <= c.x1 && box.y0 >= c.y0 && box.y1 <= c.y1) {
        hidden = true;
        break;
      }
    if (hidden) continue;
    b.keep[i] = 1;
    if (solid && covers.size() < kMaxCovers) addCovers(*b.built[i], m);
  }
  size_t j = 0;
  b.builtSums.clear();
  for (size_t i = 0; i < n; ++i) {
    if (!b.keep[i]) continue;
    if (i != j) {
      std::swap(b.meshPool[i], b.meshPool[j]);
      b.built[j] = b.built[i];
    }
    const Drawable* d = b.built[j];
    const Mesh& m = b.meshPool[j];
    const SpriteAsset* s = d->textureSprite();
    const bool dot = d->wantsDotTexture();
    uint64_t h = sumBytes(&d, sizeof d);
    h = sumBytes(&s, sizeof s, h);
    h = sumBytes(&dot, sizeof dot, h);
    const size_t count = m.vertices.size();
    h = sumBytes(&count, sizeof count, h);
    h = sumBytes(m.vertices.data(), m.vertices.size() * sizeof(MeshVertex), h);
    h = sumBytes(m.indices.data(), m.indices.size() * sizeof(int), h);
    b.builtSums.push_back(h);
    ++j;
  }
  b.built.resize(j);
}

void Renderer::addCovers(const Drawable& d, const Mesh& m) {
  auto& b = *backend_;
  const SpriteAsset* s = d.textureSprite();
  if (!s || m.vertices.size() != 4 || m.indices.size() != 6) return;
  // The quad of a whole picture (bottom-left, bottom-right, top-right, top-left), upright
  // on screen (mirrored or turned half round is fine).
  static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Vec2 p[4];
  for (int k = 0; k < 4; ++k) {
    if (!(m.vertices[static_cast<size_t>(k)].uv == kUv[k])) return;
    p[k] = b.view.toPixels(m.vertices[static_cast<size_t>(k)].position);
  }
  constexpr float eps = 1e-3f;
  if (std::fabs(p[0].y - p[1].y) > eps || std::fabs(p[3].y - p[2].y) > eps || std::fabs(p[0].x - p[3].x) > eps ||
      std::fabs(p[1].x - p[2].x) > eps)
    return;
  const TextureEntry* tex = textureFor(*s, d.object() ? d.object()->path() : std::string("?"));
  if (!tex) return;
  // A point of the picture at (u, v) lands at tl + u (tr - tl) + v (bl - tl).
  auto at = [&](float u, float v) { return p[3] + (p[2] - p[3]) * u + (p[0] - p[3]) * v; };
  for (const UvRect& r : tex->opaque) {
    const Vec2 a = at(r.u0, r.v0), c = at(r.u1, r.v1);
    PixelBox box{std::min(a.x, c.x) + 1, std::min(a.y, c.y) + 1, std::max(a.x, c.x) - 1, std::max(a.y, c.y) - 1};
    if (box.x1 > box.x0 && box.y1 > box.y0 && b.covers.size() < kMaxCovers) b.covers.push_back(box);
  }
}

bool Renderer::drawWindowFrame() {
  if (!hasWindow()) return false;
  const auto t0 = std::chrono::steady_clock::now();
  ++stats_.compared;
  const uint64_t sig = frameSignature();
  if (sig == lastSignature_) {
    backend_->built.clear();
    lastFrameDrawn_ = false;
    ++unchangedFrames_;
    lastPresent_ = 0;
    stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
  }
  lastSignature_ = sig;
  unchangedFrames_ = 0;
  lastFrameDrawn_ = presentFrame(true);
  stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - lastPresent_;
  return lastFrameDrawn_;
}

void Renderer::drawBuilt(size_t from, size_t to, const SDL_Rect* region) {
  auto& b = *backend_;
  b.batchTex = nullptr;
  for (size_t i = from; i < to; ++i) {
    if (region && !SDL_HasIntersection(&b.items[i].box, region)) continue;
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
  b.flush();
}

namespace {
void fillBackground(SDL_Renderer* sdl, Color bg, int w, int h) {
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderFillRect(sdl, &all);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}
}  // namespace

// The key of what the still layer and the kept frame were drawn for: the meshes are in
// world units, so the view (where the camera looks) is part of it.
uint64_t Renderer::drawKey(Color bg, const SDL_Rect& vp) const {
  auto& b = *backend_;
  const bool hires = texturesHiRes_;
  uint64_t key = sumBytes(&vp, sizeof vp);
  key = sumBytes(&b.view, sizeof b.view, key);
  key = sumBytes(&bg, sizeof bg, key);
  return sumBytes(&hires, sizeof hires, key);
}

// Watches the bottom of the draw list and keeps the still layer holding the run that has
// not changed for a while. Returns how many of this frame's drawings (the built meshes,
// then the overlay calls) the layer holds; 0 when it holds nothing of this frame.
size_t Renderer::prepareStill(uint64_t key, Color bg, const SDL_Rect& vp) {
  auto& b = *backend_;
  auto& L = b.still;
  lastStillRun_ = 0;
  // The bottom run goes on from the world into the overlays' calls.
  b.allSums.assign(b.builtSums.begin(), b.builtSums.end());
  for (const OverlayCall& c : b.calls) b.allSums.push_back(c.sum);
  const size_t n = b.allSums.size();
  // How many drawn frames each place of the list has shown the same thing, and the bottom
  // run that has kept still for kStillFrames.
  L.ages.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const bool same = key == L.lastKey && i < L.lastSums.size() && L.lastSums[i] == b.allSums[i];
    L.ages[i] = same ? L.ages[i] + 1 : 0;
  }
  size_t run = 0;
  while (run < n && L.ages[run] >= kStillFrames) ++run;
  L.lastSums.assign(b.allSums.begin(), b.allSums.end());
  L.lastKey = key;

  bool fits = L.tex.ready() && L.frameKey == key && L.sums.size() <= n &&
              std::equal(L.sums.begin(), L.sums.end(), b.allSums.begin());
  if (!fits && L.tex.ready()) L.drop();
  // A longer still run than the layer holds: draw the layer (again).
  if (run > (fits ? L.sums.size() : 0) && makeStillLayer(key, bg, vp, run)) fits = true;
  if (!fits) return 0;
  lastStillRun_ = L.sums.size();
  return L.sums.size();
}

// The background colour and the layer's run, over the whole view or one region of it.
void Renderer::drawStillPart(Color bg, const SDL_Rect& all, const SDL_Rect* region, size_t held) {
  auto& b = *backend_;
  const SDL_Rect& r = region ? *region : all;
  if (held == 0 || !b.still.tex.ready()) {
    SDL_SetRenderDrawBlendMode(b.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(b.sdl, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
    SDL_RenderFillRect(b.sdl, &r);
    SDL_SetRenderDrawBlendMode(b.sdl, SDL_BLENDMODE_BLEND);
    return;
  }
  b.still.tex.copy(b.sdl, &r);
}

bool Renderer::makeStillLayer(uint64_t key, Color bg, const SDL_Rect& vp, size_t run) {
  auto& b = *backend_;
  auto& L = b.still;
  if (b.viewTextureLimit < 0 || !L.tex.make(b.sdl, vp.w, vp.h, viewTextureLimit())) return false;
  b.flush();
  const size_t nb = b.built.size();
  bool ok = true;
  for (size_t t = 0; t < L.tex.tiles.size() && ok; ++t) {
    if (!L.tex.select(b.sdl, t)) {
      ok = false;
      break;
    }
    fillBackground(b.sdl, bg, vp.w, vp.h);
    drawBuilt(0, std::min(run, nb));
    if (run > nb) playCalls(0, run - nb);
  }
  SDL_SetRenderTarget(b.sdl, nullptr);
  // Back on the output the viewport and clip are the output's whole: the view's again.
  SDL_RenderSetViewport(b.sdl, &vp);
  SDL_RenderSetClipRect(b.sdl, nullptr);
  if (!ok) {
    L.drop();
    return false;
  }
  L.sums.assign(b.allSums.begin(), b.allSums.begin() + static_cast<ptrdiff_t>(run));
  L.frameKey = key;
  return true;
}

int Renderer::viewTextureLimit() const {
  const int own = maxTextureSize();
  const int test = backend_->viewTextureLimit;
  return test > 0 && (own <= 0 || test < own) ? test : own;
}

void Renderer::limitViewTextures(int px) {
  backend_->viewTextureLimit = px;
  invalidate();
}

float Renderer::lastRedrawnShare() const { return backend_->lastRedrawn; }

void Renderer::invalidate() {
  lastSignature_ = 0;
  // A lost window surface or device may take target textures with it.
  backend_->still.drop();
  backend_->kept.drop();
}

namespace {

// The viewport pixels a box of float pixels (y down) may touch: a pixel of margin all
// round, within the view. An empty box for nothing; the whole view when a corner is not a
// number.
SDL_Rect pixelsTouched(float x0, float y0, float x1, float y1, int w, int h) {
  if (!(x0 <= x1 && y0 <= y1)) return SDL_Rect{0, 0, w, h};
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  x0 = std::clamp(x0, -2.0f, fw + 2), x1 = std::clamp(x1, -2.0f, fw + 2);
  y0 = std::clamp(y0, -2.0f, fh + 2), y1 = std::clamp(y1, -2.0f, fh + 2);
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(w, static_cast<int>(std::ceil(x1)) + 1), iy1 = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
  if (ix1 <= ix0 || iy1 <= iy0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Joins rectangles that overlap or lie so close that one costs hardly more than two.
void mergeRegions(std::vector<SDL_Rect>& rs) {
  constexpr size_t kMaxRegions = 16;
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rs.size() && !merged; ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        const SDL_Rect u = unite(rs[i], rs[j]);
        if (SDL_HasIntersection(&rs[i], &rs[j]) || area(u) <= (area(rs[i]) + area(rs[j])) * 5 / 4) {
          rs[i] = u;
          rs.erase(rs.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
  }
  if (rs.size() > kMaxRegions) {
    for (size_t i = 1; i < rs.size(); ++i) rs[0] = unite(rs[0], rs[i]);
    rs.resize(1);
  }
}

}  // namespace

// What each of this frame's drawings may touch on screen, and its sum with the clip it is
// drawn in (see Backend::Item).
void Renderer::collectItems() {
  auto& b = *backend_;
  const int W = static_cast<int>(b.view.w), H = static_cast<int>(b.view.h);
  const float fh = b.view.h;
  b.items.clear();
  for (size_t i = 0; i < b.built.size(); ++i) {
    const Mesh& m = b.meshPool[i];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const MeshVertex& v : m.vertices) {
      const Vec2 p = b.view.toPixels(v.position);
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const Drawable* d = b.built[i];
    b.items.push_back(Backend::Item{b.builtSums[i], m.vertices.empty() ? SDL_Rect{0, 0, 0, 0} : pixelsTouched(x0, y0, x1, y1, W, H),
                                    d->textureSprite() != nullptr || d->wantsDotTexture()});
  }
  bool clipped = false;
  SDL_Rect clip{0, 0, W, H};
  for (const OverlayCall& c : b.calls) {
    Backend::Item it;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto take = [&](Vec2 p) {  // screen pixels, y up
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, fh - p.y), y1 = std::max(y1, fh - p.y);
    };
    switch (c.kind) {
      case OverlayCall::Clip:
        clipped = true;
        clip = SDL_Rect{static_cast<int>(std::floor(c.rect.x)), static_cast<int>(std::floor(fh - (c.rect.y + c.rect.h))),
                        static_cast<int>(std::ceil(c.rect.w)), static_cast<int>(std::ceil(c.rect.h))};
        break;
      case OverlayCall::NoClip: clipped = false; break;
      case OverlayCall::Sprite:
        take({c.rect.x, c.rect.y});
        take({c.rect.x + c.rect.w, c.rect.y + c.rect.h});
        it.picture = c.sprite != nullptr;
        break;
      case OverlayCall::MeshCall:
        for (const MeshVertex& v : c.mesh.vertices) take(v.position);
        it.picture = c.sprite != nullptr;
        break;
      case OverlayCall::Line: {
        const Vec2 d = c.b - c.a;
        const float len = d.length();
        const Vec2 n = len > 0 ? Vec2{-d.y / len, d.x / len} * (c.px * 0.5f) : Vec2{0, 0};
        for (const Vec2 p : {c.a - n, c.a + n, c.b - n, c.b + n}) take(p);
        break;
      }
      case OverlayCall::Text:
        b.layoutText(c.text, c.rect, c.px, c.anchor, c.wrap, b.placed);
        for (const auto& l : b.placed) {
          x0 = std::min(x0, l.dst.x), x1 = std::max(x1, l.dst.x + l.dst.w);
          y0 = std::min(y0, l.dst.y), y1 = std::max(y1, l.dst.y + l.dst.h);
        }
        break;
    }
    if (x0 <= x1) it.box = pixelsTouched(x0, y0, x1, y1, W, H);
    it.sum = c.sum;
    if (clipped) {
      it.sum = sumBytes(&clip, sizeof clip, it.sum);
      SDL_Rect inside{0, 0, 0, 0};
      if (!SDL_IntersectRect(&it.box, &clip, &inside)) inside = SDL_Rect{0, 0, 0, 0};
      it.box = inside;
    }
    b.items.push_back(it);
  }
}

// The regions of the kept frame to draw again for this frame: where a drawing changed,
// appeared or went. False when the whole frame is drawn instead: no kept frame of this
// view, drawings that changed their order, or regions that together take most of it.
bool Renderer::findRegions(uint64_t key, size_t held) {
  auto& b = *backend_;
  auto& K = b.kept;
  b.regions.clear();
  if (!K.valid || K.key != key) return false;
  // A drawing kept from the last frame is one whose sum appears once in each frame; the
  // same sum twice in one frame (two like calls) counts as changed in both places.
  std::unordered_map<uint64_t, int> seen;  // sum -> place in the old frame, -1 when twice
  seen.reserve(K.items.size() * 2);
  for (size_t i = 0; i < K.items.size(); ++i) {
    auto [it, fresh] = seen.try_emplace(K.items[i].sum, static_cast<int>(i));
    if (!fresh) it->second = -1;
  }
  std::unordered_map<uint64_t, int> now;
  now.reserve(b.items.size() * 2);
  for (const auto& it : b.items) ++now[it.sum];
  std::vector<char> keptOld(K.items.size(), 0);
  int lastOld = -1;
  for (const auto& it : b.items) {
    auto f = seen.find(it.sum);
    if (f != seen.end() && f->second >= 0 && now[it.sum] == 1) {
      // The same drawing in both frames, in the same order as the others kept.
      if (f->second < lastOld) return false;
      lastOld = f->second;
      keptOld[static_cast<size_t>(f->second)] = 1;
      continue;
    }
    if (it.box.w > 0 && it.box.h > 0) b.regions.push_back(it.box);
  }
  for (size_t i = 0; i < K.items.size(); ++i)
    if (!keptOld[i] && K.items[i].box.w > 0 && K.items[i].box.h > 0) b.regions.push_back(K.items[i].box);
  mergeRegions(b.regions);
  // The software renderer picks the texels of a scaled picture cut by a clip differently
  // from the same picture drawn whole: a region takes in every picture it touches (those
  // in the still layer come from there, pixel for pixel).
  if (b.software) {
    bool grew = true;
    for (int pass = 0; grew; ++pass) {
      if (pass == 8) return false;
      grew = false;
      for (SDL_Rect& r : b.regions)
        for (size_t i = held; i < b.items.size(); ++i) {
          const auto& it = b.items[i];
          if (it.picture && SDL_HasIntersection(&it.box, &r) && !contains(r, it.box)) {
            r = unite(r, it.box);
            grew = true;
          }
        }
      if (grew) mergeRegions(b.regions);
    }
  }
  long long total = 0;
  for (const SDL_Rect& r : b.regions) total += area(r);

  return total * 2 <= static_cast<long long>(K.tex.w) * K.tex.h;
}

// Draws the frame into the kept frame, all of it or only the regions that changed, and
// copies it onto the target. False when the target cannot keep a frame (no target
// textures, a view larger than a texture may be): the frame is then drawn straight.
bool Renderer::drawKept(uint64_t key, Color bg, const SDL_Rect& vp, size_t held) {
  auto& b = *backend_;
  auto& K = b.kept;
  if (b.viewTextureLimit < 0 || !K.tex.make(b.sdl, vp.w, vp.h, viewTextureLimit())) {
    K.drop();
    return false;
  }
  collectItems();
  const bool inRegions = findRegions(key, held);
  b.flush();
  const SDL_Rect all{0, 0, vp.w, vp.h};
  const size_t nb = b.built.size();
  const size_t fromCall = held > nb ? std::min(held - nb, b.calls.size()) : 0;
  bool ok = true;
  long long drawn = 0;
  for (size_t t = 0; t < K.tex.tiles.size() && ok; ++t) {
    const SDL_Rect& tile = K.tex.tiles[t].at;
    if (inRegions) {
      bool selected = false;
      for (const SDL_Rect& whole : b.regions) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&whole, &tile, &r)) continue;
        if (!selected && !(selected = K.tex.select(b.sdl, t))) {
          ok = false;
          break;
        }
        b.regionClip = true;
        b.region = r;
        SDL_RenderSetClipRect(b.sdl, &r);
        drawStillPart(bg, all, &r, held);
        drawBuilt(std::min(held, nb), nb, &r);
        playCalls(fromCall, b.calls.size(), &r);
        drawn += area(r);
      }
      b.regionClip = false;
    } else {
      if (!K.tex.select(b.sdl, t)) {
        ok = false;
        break;
      }
      SDL_RenderSetClipRect(b.sdl, nullptr);
      drawStillPart(bg, all, nullptr, held);
      drawBuilt(std::min(held, nb), nb);
      playCalls(fromCall, b.calls.size());
    }
  }
  b.lastRedrawn = inRegions ? static_cast<float>(static_cast<double>(drawn) / static_cast<double>(area(all))) : 1;
  SDL_SetRenderTarget(b.sdl, nullptr);
  SDL_RenderSetViewport(b.sdl, &vp);
  SDL_RenderSetClipRect(b.sdl, nullptr);
  if (!ok) {
    K.drop();
    return false;
  }
  K.tex.copy(b.sdl, nullptr);
  K.items.swap(b.items);
  K.key = key;
  K.valid = true;
  return true;
}

bool Renderer::renderScene(bool reuseMeshes) {
  auto& b = *backend_;
  if (!b.sdl && !useMemoryTarget()) return false;
  ++b.frame;
  ++stats_.drawn;
  const Rect vp = viewport();
  SDL_RenderSetViewport(b.sdl, nullptr);
  SDL_RenderSetClipRect(b.sdl, nullptr);
  // The letterbox bars; without bars the view's opaque background covers every pixel, and
  // clearing first would only fill the screen twice.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(b.sdl, &outW, &outH);
  if (vp.x > 0 || vp.y > 0 || static_cast<int>(vp.w) < outW || static_cast<int>(vp.h) < outH) {
    SDL_SetRenderDrawColor(b.sdl, 0, 0, 0, 255);
    SDL_RenderClear(b.sdl);
  }
  const SDL_Rect sdlVp{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w), static_cast<int>(vp.h)};
  SDL_RenderSetViewport(b.sdl, &sdlVp);

  Camera* cam = Camera::main();
  const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
  b.view = View::ofCamera(cam, vp.w, vp.h);

  if (!reuseMeshes) {
    buildVisibleMeshes();
    recordOverlays();
  }
  const size_t nb = b.built.size();
  const SDL_Rect all{0, 0, sdlVp.w, sdlVp.h};
  if (drawEverything_) {
    // Straight onto the target: the kept frame still holds the last frame drawn through
    // it, so the next one goes on from there.
    lastStillRun_ = 0;
    b.lastRedrawn = 1;
    drawStillPart(bg, all, nullptr, 0);
    drawBuilt(0, nb);
    playCalls(0, b.calls.size());
  } else {
    const uint64_t key = drawKey(bg, sdlVp);
    const size_t held = prepareStill(key, bg, sdlVp);
    if (!drawKept(key, bg, sdlVp, held)) {
      b.lastRedrawn = 1;
      drawStillPart(bg, all, nullptr, held);
      drawBuilt(std::min(held, nb), nb);
      playCalls(held > nb ? std::min(held - nb, b.calls.size()) : 0, b.calls.size());
    }
  }
  b.built.clear();  // the drawables may go before the next frame
  b.calls.clear();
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
      ++stats_.stepped;
      if (!hasWindow()) break;
      if (drawingHeld_) {
        lastFrameDrawn_ = false;
        lastPresent_ = 0;
        break;
      }
      drawWindowFrame();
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
