// How a camera's view lands on a rectangle of pixels: the one place that turns world
// units into pixels and back, used by the camera (screen points for input and the game)
// and by the renderer (the drawing target). The view's half height is the camera's
// orthographicSize; the horizontal scale is the same, so a room is never stretched.
#pragma once
#include "engine/core/Math.h"

namespace bm {

class Camera;

struct View {
  float cx = 0, cy = 0;      // world point at the middle of the view
  float scale = 100;         // pixels per world unit
  float w = 1280, h = 720;   // view size in pixels

  // The main camera (or the default view of 10 units high without one) over a view of
  // w x h pixels.
  static View ofCamera(const Camera* cam, float w, float h);

  // Pixels from the view's top-left, y down (how the drawing backend addresses pixels).
  Vec2 toPixels(Vec2 p) const { return {w * 0.5f + (p.x - cx) * scale, h * 0.5f - (p.y - cy) * scale}; }
  // Screen pixels from the view's bottom-left, y up (how input and the UI count).
  Vec2 toScreen(Vec2 p) const { return {w * 0.5f + (p.x - cx) * scale, h * 0.5f + (p.y - cy) * scale}; }
  // And back: a screen pixel (bottom-left origin) to the world.
  Vec2 fromScreen(Vec2 s) const { return {cx + (s.x - w * 0.5f) / scale, cy + (s.y - h * 0.5f) / scale}; }
};

}  // namespace bm
