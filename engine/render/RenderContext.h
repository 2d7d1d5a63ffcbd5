// Drawing in screen pixels, for whatever is drawn over the world: the UI and the debug
// overlay. Screen coordinates are pixels with the origin at the BOTTOM-LEFT of the view,
// y up (the same as Input and Camera::worldToScreen). The UI service draws through one of
// these (its overlay drawer runs at kUiOverlayOrder). A RenderContext is handed to
// overlay drawers (Renderer::addOverlayDrawer) during the frame's drawing; don't keep it.
//
//   renderer().addOverlayDrawer([](RenderContext& rc) {
//     rc.drawSprite(icon, Rect{20, 20, 64, 64}, Color{1, 1, 1, 0.8f});
//     rc.drawText("Hello", Rect{0, 0, 300, 40}, 28, Color{0, 0, 0});
//   }, 100);
#pragma once
#include <string>

#include "engine/assets/SpriteAsset.h"
#include "engine/camera/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/TextAnchor.h"

namespace bm {

class RenderContext {
 public:
  virtual ~RenderContext() = default;

  // Size of the view in pixels (the screen's width and height).
  virtual int width() const = 0;
  virtual int height() const = 0;

  // A sprite's image stretched over a rectangle (or, sliced, with its corners kept at
  // borderScale times their pixel size and the edges and middle stretched).
  virtual void drawSprite(const SpriteAsset* sprite, Rect rect, Color tint, bool sliced = false,
                          float borderScale = 1) = 0;
  void drawSprite(const Sprite& s, Rect rect, Color tint, bool sliced = false, float borderScale = 1) {
    drawSprite(s.get(), rect, tint, sliced, borderScale);
  }
  // Any triangles: vertex positions in screen pixels, uv over the sprite's image (v = 0
  // at the image's top); sprite nullptr = flat colour. For fills (radial, horizontal).
  virtual void drawMesh(const SpriteAsset* sprite, const Mesh& mesh) = 0;
  virtual void fillRect(Rect rect, Color c) = 0;
  virtual void drawRectOutline(Rect rect, Color c, float thickness = 1) = 0;
  virtual void drawLine(Vec2 a, Vec2 b, Color c, float thickness = 1) = 0;

  // Text in the default font (Andika), pixelSize high, placed inside box by anchor; wraps
  // at the box width when wrap ('\n' always breaks). Returns the size it took in pixels.
  virtual Vec2 drawText(const std::string& utf8, Rect box, float pixelSize, Color c,
                        TextAnchor anchor = TextAnchor::UpperLeft, bool wrap = true) = 0;
  // Size the text would take (0 wrapWidth = one line per '\n').
  virtual Vec2 measureText(const std::string& utf8, float pixelSize, float wrapWidth = 0) = 0;

  // Drawing is limited to the rectangle until clearClip (masks, scroll views).
  virtual void setClip(Rect r) = 0;
  virtual void clearClip() = 0;

  // The main camera's projection of a world point (screen pixels, bottom-left origin).
  virtual Vec2 worldToScreen(Vec3 world) const = 0;
};

}  // namespace bm
