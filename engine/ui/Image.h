// A picture on the UI: a sprite (or a plain colour block without one) stretched over its
// RectTransform, tinted by `color`, optionally partly filled (progress bars, timers).
#pragma once
#include <memory>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/SpriteUser.h"

namespace bm {

struct SpriteAsset;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"none", "horizontal", "vertical", "radial360"};
};

enum class ImageType { Simple, Sliced };

template <>
struct EnumNames<ImageType> {
  static constexpr const char* names[] = {"simple", "sliced"};
};

class Image : public Component, public SpriteUser {
 public:
  std::shared_ptr<const SpriteAsset> sprite;
  Color color;
  ImageType type = ImageType::Simple;  // Sliced: the sprite's border corners keep their size
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;       // 0..1
  bool fillClockwise = true;  // radial: clockwise from the top
  bool raycastTarget = true;  // blocks the pointer (and counts for isPointerOverUI)
  bool preserveAspect = false;

  static void declareFields(Fields<Image>& f);
  void spritesUsed(std::vector<const SpriteAsset*>& out) const override { out.push_back(sprite.get()); }
};

// The filled part of a rectangle as a triangle fan (screen pixels; uv over the rectangle,
// v = 0 at the top; colour white): the centre first, then points on the rectangle's edge
// from the top centre round by `amount` of a full turn (clockwise or not), one every 1/64
// turn at most, plus every corner passed. Empty when amount <= 0.
std::vector<MeshVertex> radialFillFan(const Rect& r, float amount, bool clockwise);

// A part of a rectangle filled from the left (horizontal) or the bottom (vertical), as one quad.
Mesh linearFillQuad(const Rect& r, float amount, bool vertical, Color c);

}  // namespace bm
