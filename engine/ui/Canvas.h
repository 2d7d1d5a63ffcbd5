// The root of an on-screen UI tree. Layout is in canvas units: the reference resolution
// (1280x720) scaled to the window by height (matchWidthOrHeight = 1), so a 720-unit tall
// canvas always fills the window height and its width follows the window's shape
// (1280 units at 16:9, 1560 at 19.5:9, 960 at 4:3).
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bm {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  // 0 matches the width, 1 the height, in between blends them (logarithmically).
  float matchWidthOrHeight = 1;
  int sortingOrder = 0;  // higher canvases draw on top and get the pointer first

  static void declareFields(Fields<Canvas>& f);

  // Screen pixels per canvas unit for the current window.
  float scaleFactor() const;
  // The whole window in canvas units.
  Vec2 size() const;

  // A canvas is listed with the UI service while it is active and enabled.
  void onEnable() override;
  void onDisable() override;
};

}  // namespace bm
