// How the main camera's view lands on the drawing target: the one place that turns world
// units into the pixels of a view rectangle. The view's half height is the camera's
// orthographicSize; the horizontal scale is the same, so a room is never stretched.
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace bm {

struct View {
  float cx = 0, cy = 0;      // world point at the middle of the view
  float scale = 100;         // pixels per world unit
  float w = 1280, h = 720;   // view size in pixels

  // The main camera (or the default view of 10 units high without one) over a view of
  // w x h pixels.
  static View ofCamera(const Camera* cam, float w, float h) {
    View v;
    v.w = w;
    v.h = h;
    const float half = cam ? cam->halfHeight() : 5.0f;
    if (cam && cam->object()) {
      const Vec3 p = cam->object()->position();
      v.cx = p.x;
      v.cy = p.y;
    }
    v.scale = h / (2 * half);
    return v;
  }

  // Pixels from the view's top-left, y down (how the drawing backend addresses pixels).
  Vec2 toPixels(Vec2 p) const { return {w * 0.5f + (p.x - cx) * scale, h * 0.5f - (p.y - cy) * scale}; }
  // Screen pixels from the view's bottom-left, y up (how input and the UI count).
  Vec2 toScreen(Vec2 p) const { return {w * 0.5f + (p.x - cx) * scale, h * 0.5f + (p.y - cy) * scale}; }
};

}  // namespace bm
