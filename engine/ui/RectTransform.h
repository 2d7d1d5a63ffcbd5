// The rectangle of a UI element, laid out inside its parent's rectangle (the canvas for
// elements right below it) in canvas units:
//   anchor rectangle = parent rect at anchorMin..anchorMax (fractions 0..1);
//   size             = anchor rectangle size + sizeDelta;
//   pivot point      = the anchor rectangle's point at `pivot` + anchoredPosition;
//   rect             = size placed so that its `pivot` sits on the pivot point.
// The object's local scale (and a button's press bounce) scales the element and its
// children about the pivot. The UI service computes rect() in screen pixels every frame.
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bm {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  // Lay out inside the screen's safe area (notches) instead of the parent rectangle.
  bool fitSafeArea = false;

  static void declareFields(Fields<RectTransform>& f);

  // Coming and going (with its object, too) changes the layout.
  void onEnable() override;
  void onDisable() override;

  // Screen pixels (origin bottom-left) as of the last layout, scale included.
  Rect rect() const { return screenRect_; }
  // The same in canvas units (origin at the canvas's bottom-left).
  Rect canvasRect() const { return canvasRect_; }
  bool contains(Vec2 screenPx) const { return laidOut_ && screenRect_.contains(screenPx); }
  // False until the element has been laid out under an active canvas.
  bool laidOut() const { return laidOut_; }

  // Set by the UI service's layout: the rectangle in canvas units and the canvas scale.
  void setLaidOut(const Rect& canvasUnits, float canvasScale) {
    canvasRect_ = canvasUnits;
    screenRect_ = {canvasUnits.x * canvasScale, canvasUnits.y * canvasScale, canvasUnits.w * canvasScale,
                   canvasUnits.h * canvasScale};
    laidOut_ = true;
  }
  void clearLayout() { laidOut_ = false; }

  // Lays out a rectangle in a parent rectangle (both in the same units), without scale.
  static Rect layoutIn(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                       Vec2 sizeDelta);

 private:
  Rect screenRect_{};
  Rect canvasRect_{};
  bool laidOut_ = false;
};

}  // namespace bm
