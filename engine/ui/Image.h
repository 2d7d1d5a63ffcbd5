// A picture on the UI: a sprite (or a plain colour block without one) stretched over its
// RectTransform, tinted by `color`, optionally partly filled (progress bars, timers).
#pragma once
#include <memory>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace bm {

struct SpriteAsset;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"none", "horizontal", "vertical", "radial360"};
};

class Image : public Component {
 public:
  std::shared_ptr<const SpriteAsset> sprite;
  Color color;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;      // 0..1
  bool fillClockwise = true;  // radial: clockwise from the top
  bool raycastTarget = true;  // blocks the pointer (and counts for isPointerOverUI)
  bool preserveAspect = false;

  static void declareFields(Fields<Image>& f);
};

// A vertex of UI geometry: screen pixels and texture coordinates (0..1 over the sprite,
// v = 0 at the bottom).
struct UIVertex {
  Vec2 pos;
  Vec2 uv;
};

// The filled part of a rectangle as a triangle fan: the centre first, then points on the
// rectangle's edge from the top centre round by `amount` of a full turn (clockwise or not),
// one every 1/64 turn at most, corners included. Empty when amount <= 0.
std::vector<UIVertex> radialFillFan(const Rect& r, float amount, bool clockwise);

}  // namespace bm
