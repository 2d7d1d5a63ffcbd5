// The developer's view over the game, drawn last.
//   F1 (layout): collider outlines, the buttons' areas, the sorting layer and order of what
//       is under the pointer, and the game's published flags.
//   F2 (stats): frames per second and frame time, frames drawn and presented a second and
//       the time drawing one.
//   F3 (grid): a grid of world units over the room, with whatever the game adds (the
//       camera's pan limits).
// A notice (a content file that failed to load under live reload, with its place) shows
// whatever view is on, until it is cleared.
//
// More marks for a view are added as layers: a drawer run while its view is on, after the
// view's own marks. The game adds its own this way, so the engine knows nothing of it:
//
//   renderer().debugOverlay().addLayer(DebugView::Layout, [](RenderContext& rc) { ... });
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bm {

class RenderContext;

enum class DebugView { Layout, Stats, Grid };

class DebugOverlay {
 public:
  void setShowColliders(bool on) { layout_ = on; }
  bool showColliders() const { return layout_; }
  void toggleColliders() { layout_ = !layout_; }
  void setShowStats(bool on) { stats_ = on; }
  bool showStats() const { return stats_; }
  void toggleStats() { stats_ = !stats_; }
  void setShowGrid(bool on) { grid_ = on; }
  bool showGrid() const { return grid_; }
  void toggleGrid() { grid_ = !grid_; }
  bool shows(DebugView v) const { return v == DebugView::Layout ? layout_ : v == DebugView::Stats ? stats_ : grid_; }

  // Text shown in the F1 view (one flag a line), asked for every drawn frame.
  void setFlagsProvider(std::function<std::string()> provider) { flags_ = std::move(provider); }

  using Layer = std::function<void(RenderContext&)>;
  // Returns an id for removeLayer.
  int addLayer(DebugView view, Layer draw);
  void removeLayer(int id);

  // Shown over the game whichever view is on; "" clears it.
  void setNotice(std::string text) { notice_ = std::move(text); }
  const std::string& notice() const { return notice_; }

  // The front end reports each frame: its real length, and the time spent working on it
  // (without waiting for the display).
  void recordFrame(float frameSeconds, float workSeconds);
  float framesPerSecond() const { return fps_; }
  float frameMilliseconds() const { return workMs_; }

  // What F1 says about the drawable under a screen point ("" when none).
  static std::string describeAt(float screenX, float screenY);

  void draw(RenderContext& rc);

 private:
  void drawLayout(RenderContext& rc, float textPx);
  void drawGrid(RenderContext& rc, float textPx);
  void drawStats(RenderContext& rc, float textPx);
  void drawNotice(RenderContext& rc, float textPx);
  void drawLayers(RenderContext& rc, DebugView view);

  bool layout_ = false;
  bool stats_ = false;
  bool grid_ = false;
  std::function<std::string()> flags_;
  struct LayerEntry {
    int id;
    DebugView view;
    Layer draw;
  };
  std::vector<LayerEntry> layers_;
  int nextLayer_ = 1;
  std::string notice_;
  float fps_ = 0, workMs_ = 0;
  float accumTime_ = 0, accumWork_ = 0;
  int accumFrames_ = 0;
  float drawnPerSecond_ = 0, presentedPerSecond_ = 0, drawMs_ = 0;
  long long lastDrawn_ = 0, lastPresented_ = 0;
  double lastDrawSeconds_ = 0;
};

}  // namespace bm
