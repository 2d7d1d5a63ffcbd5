// The game's layers of the debug overlay.
#include "app/DebugViews.h"

#include "app/GameFlags.h"
#include "app/ReachCheck.h"
#include "engine/camera/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "game/world/CameraController.h"

namespace bm {

namespace {

// F3: where the camera's centre may go (orange) and the room's edges a pan can show (the
// view's edges at either limit, cyan): what lies outside the cyan lines is never seen.
void drawPanLimits(RenderContext& rc) {
  auto* cc = game::CameraController::instance.get();
  Camera* cam = Camera::main();
  if (!cc || !cam) return;
  const float H = static_cast<float>(rc.height());
  const float half = cam->orthographicSize * screen().aspect();
  const float px = std::max(14.0f, H / 40.0f);
  auto line = [&](float worldX, Color c, const char* label) {
    const float x = rc.worldToScreen(Vec3{worldX, 0, 0}).x;
    rc.drawLine({x, 0}, {x, H}, c, 3);
    rc.drawText(label, Rect{x + 4, H * 0.5f, 200, px}, px * 0.8f, c, TextAnchor::LowerLeft, false);
  };
  const Color centre{1, 0.6f, 0.1f, 0.9f}, edge{0.2f, 0.9f, 1, 0.9f};
  line(cc->minimum_CameraX, centre, "pan min");
  line(cc->maximum_CameraX, centre, "pan max");
  line(cc->minimum_CameraX - half, edge, "seen from");
  line(cc->maximum_CameraX + half, edge, "seen to");
}

// F1: where the reach check has a finger tap each thing in the view now, cyan when the tap
// reaches it and red when something else takes it.
void drawReachMarks(RenderContext& rc) {
  const float r = std::max(5.0f, static_cast<float>(rc.height()) / 110.0f);
  for (const ReachPoint& p : reachNow()) {
    rc.fillRect(Rect{p.screen.x - r - 2, p.screen.y - r - 2, 2 * r + 4, 2 * r + 4}, Color{0, 0, 0, 0.8f});
    rc.fillRect(Rect{p.screen.x - r, p.screen.y - r, 2 * r, 2 * r},
                p.reached() ? Color{0.2f, 0.9f, 1, 1} : Color{1, 0.15f, 0.1f, 1});
  }
}

}  // namespace

void addGameDebugViews() {
  DebugOverlay& o = renderer().debugOverlay();
  o.setFlagsProvider([] { return gameFlags().dump(1); });
  o.addLayer(DebugView::Grid, drawPanLimits);
  o.addLayer(DebugView::Layout, drawReachMarks);
}

}  // namespace bm
