// Drawing the developer's overlay: collider outlines, what is under the pointer, the
// game's flags, frame rate.
#include "engine/render/DebugOverlay.h"

#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace bm {

void DebugOverlay::recordFrame(float frameSeconds, float workSeconds) {
  accumTime_ += frameSeconds;
  accumWork_ += workSeconds;
  ++accumFrames_;
  // Averaged over half a second so the numbers can be read.
  if (accumTime_ >= 0.5f) {
    fps_ = static_cast<float>(accumFrames_) / accumTime_;
    workMs_ = accumWork_ / static_cast<float>(accumFrames_) * 1000.0f;
    const Renderer::FrameStats& s = renderer().frameStats();
    // A new window starts the counts again.
    if (s.drawn < lastDrawn_ || s.presented < lastPresented_) lastDrawn_ = lastPresented_ = 0, lastDrawSeconds_ = 0;
    const auto rate = [this](long long now, long long before) {
      return static_cast<float>(now - before) / accumTime_;
    };
    drawnPerSecond_ = rate(s.drawn, lastDrawn_);
    presentedPerSecond_ = rate(s.presented, lastPresented_);
    const long long drawnNow = s.drawn - lastDrawn_;
    drawMs_ = drawnNow > 0 ? static_cast<float>((s.drawSeconds - lastDrawSeconds_) * 1000.0 / static_cast<double>(drawnNow)) : 0;
    lastDrawn_ = s.drawn, lastPresented_ = s.presented, lastDrawSeconds_ = s.drawSeconds;
    accumTime_ = accumWork_ = 0;
    accumFrames_ = 0;
  }
}

std::string DebugOverlay::describeAt(float screenX, float screenY) {
  Camera* cam = Camera::main();
  if (!cam) return "";
  const Vec3 w = cam->screenToWorld(Vec3{screenX, screenY, 0});
  const auto& list = renderer().drawList();
  std::string out;
  int shown = 0;
  // Topmost first: the list is drawn back to front.
  for (auto it = list.rbegin(); it != list.rend() && shown < 4; ++it) {
    Drawable* d = it->drawable;
    if (!d->object() || !d->bounds().contains2D(w.xy())) continue;
    out += d->object()->path() + "  layer " + d->sortingLayerName + " (" + std::to_string(it->layerIndex()) +
           ")  order " + std::to_string(d->sortingOrder) + "\n";
    ++shown;
  }
  return out;
}

namespace {
void outline(RenderContext& rc, const std::vector<Vec3>& world, Color c) {
  for (size_t i = 0; i < world.size(); ++i)
    rc.drawLine(rc.worldToScreen(world[i]), rc.worldToScreen(world[(i + 1) % world.size()]), c, 2);
}
}  // namespace

void DebugOverlay::draw(RenderContext& rc) {
  if (!colliders_ && !stats_) return;
  const float px = std::max(14.0f, static_cast<float>(rc.height()) / 40.0f);
  const float W = static_cast<float>(rc.width()), H = static_cast<float>(rc.height());

  if (colliders_) {
    for (Collider* c : world().findObjectsOfType<Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      const Color col = c->isTrigger ? Color{1, 0.85f, 0.1f, 0.9f} : Color{0.2f, 1, 0.3f, 0.9f};
      const Mat4& m = c->object()->localToWorld();
      std::vector<Vec3> pts;
      if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
        const Vec2 h = box->size * 0.5f, o = box->offset;
        for (Vec2 p : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
          pts.push_back(m.transformPoint(Vec3{o.x + p.x, o.y + p.y, 0}));
      } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(c)) {
        for (Vec2 p : poly->points) pts.push_back(m.transformPoint(Vec3{poly->offset.x + p.x, poly->offset.y + p.y, 0}));
      } else if (dynamic_cast<CircleCollider2D*>(c)) {
        const Bounds b = c->bounds();
        const float r = b.extents.x;
        for (int i = 0; i < 32; ++i) {
          const float a = static_cast<float>(i) / 32.0f * 2 * kPi;
          pts.push_back(b.center + Vec3{r * std::cos(a), r * std::sin(a), 0});
        }
      } else {
        const Bounds b = c->bounds();
        const Vec3 lo = b.min(), hi = b.max();
        pts = {lo, {hi.x, lo.y, 0}, hi, {lo.x, hi.y, 0}};
      }
      if (pts.size() >= 2) outline(rc, pts, col);
    }
    std::string text = "F1 debug\n";
    const Vec2 p = input().pointerPosition();
    text += describeAt(p.x, p.y);
    if (flags_) text += flags_();
    const Vec2 size = rc.measureText(text, px, W * 0.5f);
    // Top-left, clear of the frame rate at the top-right.
    rc.fillRect(Rect{4, H - size.y - 12, size.x + 12, size.y + 8}, Color{0, 0, 0, 0.55f});
    rc.drawText(text, Rect{10, H - size.y - 8, W * 0.5f, size.y}, px, Color{1, 1, 1, 1}, TextAnchor::UpperLeft, true);
  }

  if (stats_) {
    char buf[128];
    // Frames stepped a second and their work; frames drawn and presented a second and
    // what drawing one took (the same figures --frame-stats gives at exit).
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms  drawn %.0f/s  presented %.0f/s  %.1f ms", static_cast<double>(fps_),
                  static_cast<double>(workMs_), static_cast<double>(drawnPerSecond_),
                  static_cast<double>(presentedPerSecond_), static_cast<double>(drawMs_));
    const Vec2 size = rc.measureText(buf, px);
    rc.fillRect(Rect{W - size.x - 16, H - size.y - 12, size.x + 12, size.y + 8}, Color{0, 0, 0, 0.55f});
    rc.drawText(buf, Rect{W - size.x - 10, H - size.y - 8, size.x + 2, size.y}, px, Color{1, 1, 0.6f, 1},
                TextAnchor::UpperLeft, false);
  }
}

}  // namespace bm
