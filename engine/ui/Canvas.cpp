// Canvas scaling: reference resolution matched to the window.
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/ui/UI.h"

namespace bm {

void Canvas::declareFields(Fields<Canvas>& f) {
  f.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
  const float w = static_cast<float>(screen().width()), h = static_cast<float>(screen().height());
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
  // Blending in log space keeps a half-way match fair: doubling either side counts the same.
  const float lw = std::log2(w / rw), lh = std::log2(h / rh);
  return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(screen().width()) / s, static_cast<float>(screen().height()) / s};
}

void Canvas::onEnable() { ui().addCanvas(this); }  // the UI service runs only once something needs it

void Canvas::onDisable() {
  if (UI* u = Engine::get().findService<UI>()) u->removeCanvas(this);
}

}  // namespace bm
