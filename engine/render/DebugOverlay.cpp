// Drawing the developer's overlay: collider outlines, buttons' areas, what is under the
// pointer, the game's flags, frame rate, the world grid and the live-reload notice.
#include "engine/render/DebugOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace bm {

// Gathers frame timings and draws the debug views over the game. recordFrame() adds up frames and
// refreshes the displayed figures once per half-second window, so drawStats() shows the last
// finished window. draw() runs the views that are switched on, and the layout, grid and stats
// views each end by running the layers registered for them. Shapes known in world units are
// converted to screen positions before drawing, while text panels are placed directly in screen
// units, with y growing upwards.
void DebugOverlay::recordFrame(float frameSeconds, float workSeconds) {
  accumTime_ += frameSeconds;
  accumWork_ += workSeconds;
  ++accumFrames_;
  // Averaged over half a second so the numbers can be read.
  if (accumTime_ >= 0.5f) {
    // Time is at least 0.5 here, so the division is sound: 30 frames in 0.5 s give 60 fps, and
    // 0.15 s of work over them gives 5 ms.
    fps_ = static_cast<float>(accumFrames_) / accumTime_;
    workMs_ = accumWork_ / static_cast<float>(accumFrames_) * 1000.0f;
    const Renderer::FrameStats& s = renderer().frameStats();
    // A new window starts the counts again.
    if (s.drawn < lastDrawn_ || s.presented < lastPresented_) lastDrawn_ = lastPresented_ = 0, lastDrawSeconds_ = 0;
    const auto rate = [this](long long now, long long before) {
      // The renderer's counts are running totals, so a rate comes from the difference since the
      // last window: 15 more frames drawn in 0.5 s is 30 a second. It reads accumTime_, which must
      // therefore be reset only after both rates are taken.
      return static_cast<float>(now - before) / accumTime_;
    };
    drawnPerSecond_ = rate(s.drawn, lastDrawn_);
    presentedPerSecond_ = rate(s.presented, lastPresented_);
    const long long drawnNow = s.drawn - lastDrawn_;
    // Averaged over frames really drawn, not frames stepped: 0.03 s for 15 drawn frames is 2 ms. A
    // window in which nothing was drawn shows 0 instead of dividing by zero.
    drawMs_ = drawnNow > 0 ? static_cast<float>((s.drawSeconds - lastDrawSeconds_) * 1000.0 / static_cast<double>(drawnNow)) : 0;
    lastDrawn_ = s.drawn, lastPresented_ = s.presented, lastDrawSeconds_ = s.drawSeconds;
    accumTime_ = accumWork_ = 0;
    accumFrames_ = 0;
  }
}

// Converts the screen point to world space and tests it against each drawable's bounds, so a hit
// can be on an empty part of a picture. At most four hits are listed, one a line, each ending in a
// newline so that more text can follow. Without a main camera the result is empty.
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

int DebugOverlay::addLayer(DebugView view, Layer draw) {
  // Ids count up and are not reused, so removing with an old id cannot take away a newer layer.
  // Layers of one view run in the order they were added.
  layers_.push_back({nextLayer_, view, std::move(draw)});
  return nextLayer_++;
}

void DebugOverlay::removeLayer(int id) {
  layers_.erase(std::remove_if(layers_.begin(), layers_.end(), [id](const LayerEntry& l) { return l.id == id; }),
                layers_.end());
}

void DebugOverlay::drawLayers(RenderContext& rc, DebugView view) {
  // A drawer must not add or remove layers while it runs: that would change the vector being
  // walked here.
  for (const LayerEntry& l : layers_)
    if (l.view == view && l.draw) l.draw(rc);
}

void DebugOverlay::draw(RenderContext& rc) {
  if (!layout_ && !stats_ && !grid_ && notice_.empty()) return;
  // Text height follows the screen height with a floor of 14: a height of 1080 gives 27, while 480
  // would give 12 and is raised to 14.
  const float px = std::max(14.0f, static_cast<float>(rc.height()) / 40.0f);
  // The order decides what covers what: the grid lies under the other marks, and the notice goes
  // over them all.
  if (grid_) drawGrid(rc, px);
  if (layout_) drawLayout(rc, px);
  if (stats_) drawStats(rc, px);
  if (!notice_.empty()) drawNotice(rc, px);
}

void DebugOverlay::drawLayout(RenderContext& rc, float px) {
  const float W = static_cast<float>(rc.width()), H = static_cast<float>(rc.height());
  for (Collider* c : world().findObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    const Color col = c->isTrigger ? Color{1, 0.85f, 0.1f, 0.9f} : Color{0.2f, 1, 0.3f, 0.9f};
    const Mat4& m = c->object()->localToWorld();
    std::vector<Vec3> pts;
    if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
      // Corners are built in the object's own space, offset included, and then transformed, so the
      // outline follows the object's rotation and scale. They go round the box in order, as
      // outline() needs.
      const Vec2 h = box->size * 0.5f, o = box->offset;
      for (Vec2 p : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        pts.push_back(m.transformPoint(Vec3{o.x + p.x, o.y + p.y, 0}));
    } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(c)) {
      for (Vec2 p : poly->points) pts.push_back(m.transformPoint(Vec3{poly->offset.x + p.x, poly->offset.y + p.y, 0}));
    } else if (dynamic_cast<CircleCollider2D*>(c)) {
      const Bounds b = c->bounds();
      // Centre and radius come from the world bounds, so no transform is applied here. The circle
      // is drawn as 32 straight pieces, 11.25 degrees apart.
      const float r = b.extents.x;
      for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) / 32.0f * 2 * kPi;
        pts.push_back(b.center + Vec3{r * std::cos(a), r * std::sin(a), 0});
      }
    } else {
      // Other collider kinds are shown by their bounding rectangle, flattened to two dimensions.
      const Bounds b = c->bounds();
      const Vec3 lo = b.min(), hi = b.max();
      pts = {lo, {hi.x, lo.y, 0}, hi, {lo.x, hi.y, 0}};
    }
    // A polygon with fewer than two points has no line to draw.
    if (pts.size() >= 2) outline(rc, pts, col);
  }
  // What a finger can press on the UI: every button that would take a press now, dimmer
  // when it is switched off.
  for (Button* b : world().findObjectsOfType<Button>()) {
    auto* rt = b->object()->getComponent<RectTransform>();
    if (!rt || !b->isActiveAndEnabled()) continue;
    rc.drawRectOutline(rt->rect(), b->interactable ? Color{1, 0.3f, 0.9f, 0.95f} : Color{0.6f, 0.3f, 0.6f, 0.6f}, 2);
  }
  drawLayers(rc, DebugView::Layout);
  std::string text = "F1 debug\n";
  const Vec2 p = input().pointerPosition();
  text += describeAt(p.x, p.y);
  if (flags_) text += flags_();
  // Measured with the same wrap width as the drawing below, so the panel fits the wrapped text.
  const Vec2 size = rc.measureText(text, px, W * 0.5f);
  // Top-left, clear of the frame rate at the top-right.
  rc.fillRect(Rect{4, H - size.y - 12, size.x + 12, size.y + 8}, Color{0, 0, 0, 0.55f});
  rc.drawText(text, Rect{10, H - size.y - 8, W * 0.5f, size.y}, px, Color{1, 1, 1, 1}, TextAnchor::UpperLeft, true);
}

void DebugOverlay::drawGrid(RenderContext& rc, float px) {
  Camera* cam = Camera::main();
  // Without a camera there are no lines to place, but the layers added to this view still run.
  if (cam) {
    const float W = static_cast<float>(rc.width()), H = static_cast<float>(rc.height());
    const Vec3 lo = cam->screenToWorld(Vec3{0, 0, 0}), hi = cam->screenToWorld(Vec3{W, H, 0});
    // A line a world unit; every fifth brighter and numbered, the axes brighter still.
    auto shade = [](int v) {
      return v == 0 ? Color{1, 1, 1, 0.8f} : v % 5 == 0 ? Color{0.7f, 0.9f, 1, 0.55f} : Color{0.7f, 0.9f, 1, 0.22f};
    };
    // A far zoomed-out camera would ask for thousands of lines: then only every fifth.
    const int step = (hi.x - lo.x) > 200 || (hi.y - lo.y) > 200 ? 5 : 1;
    // Starts at the multiple of the step at or before the left edge: with lo.x = -12.3, step 5
    // starts at -15 and step 1 at -13. Staying on multiples of five is what keeps the numbered
    // lines when the step is 5.
    for (int x = static_cast<int>(std::floor(lo.x / step)) * step; x <= static_cast<int>(std::ceil(hi.x)); x += step) {
      const float sx = rc.worldToScreen(Vec3{static_cast<float>(x), 0, 0}).x;
      rc.drawLine({sx, 0}, {sx, H}, shade(x), 1);
      // The remainder is 0 for negative multiples of five too, so lines left of the origin are
      // numbered as well.
      if (x % 5 == 0) rc.drawText(std::to_string(x), Rect{sx + 3, 2, 60, px}, px * 0.8f, shade(x), TextAnchor::LowerLeft, false);
    }
    for (int y = static_cast<int>(std::floor(lo.y / step)) * step; y <= static_cast<int>(std::ceil(hi.y)); y += step) {
      const float sy = rc.worldToScreen(Vec3{0, static_cast<float>(y), 0}).y;
      rc.drawLine({0, sy}, {W, sy}, shade(y), 1);
      if (y % 5 == 0) rc.drawText(std::to_string(y), Rect{3, sy + 2, 60, px}, px * 0.8f, shade(y), TextAnchor::LowerLeft, false);
    }
  }
  drawLayers(rc, DebugView::Grid);
}

void DebugOverlay::drawStats(RenderContext& rc, float px) {
  const float W = static_cast<float>(rc.width()), H = static_cast<float>(rc.height());
  char buf[128];
  // Frames stepped a second and their work; frames drawn and presented a second and what
  // drawing one took (the same figures --frame-stats gives at exit).
  std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms  drawn %.0f/s  presented %.0f/s  %.1f ms", static_cast<double>(fps_),
                static_cast<double>(workMs_), static_cast<double>(drawnPerSecond_),
                static_cast<double>(presentedPerSecond_), static_cast<double>(drawMs_));
  const Vec2 size = rc.measureText(buf, px);
  // Placed from the measured width so the panel's right edge stays 4 from the screen's edge,
  // however long the figures are.
  rc.fillRect(Rect{W - size.x - 16, H - size.y - 12, size.x + 12, size.y + 8}, Color{0, 0, 0, 0.55f});
  rc.drawText(buf, Rect{W - size.x - 10, H - size.y - 8, size.x + 2, size.y}, px, Color{1, 1, 0.6f, 1},
              TextAnchor::UpperLeft, false);
  drawLayers(rc, DebugView::Stats);
}

void DebugOverlay::drawNotice(RenderContext& rc, float px) {
  // Along the bottom, where the F1 text and the frame rate are not.
  const float W = static_cast<float>(rc.width());
  const Vec2 size = rc.measureText(notice_, px, W - 24);
  // The box leaves 4 on either side of the screen: at a width of 800 the text wraps at 776, and
  // its box is at most 792 wide.
  rc.fillRect(Rect{4, 4, std::min(W - 8, size.x + 16), size.y + 12}, Color{0.45f, 0.05f, 0.05f, 0.85f});
  rc.drawText(notice_, Rect{12, 10, W - 24, size.y}, px, Color{1, 1, 1, 1}, TextAnchor::UpperLeft, true);
}

}  // namespace bm
