// Anchored rectangle layout.
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/ui/UI.h"

namespace bm {

// Computes an element's rectangle by plain arithmetic on the arguments of layoutIn, while the
// enable and disable hooks mark the UI layout dirty so that the next layout pass runs it again.
void RectTransform::declareFields(Fields<RectTransform>& f) {
  f.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("fitSafeArea", &RectTransform::fitSafeArea);
}

void RectTransform::onEnable() {
  if (UI* u = Engine::get().findService<UI>()) u->markLayoutDirty();
}

void RectTransform::onDisable() {
  if (UI* u = Engine::get().findService<UI>()) u->markLayoutDirty();
}

// With anchors 0 to 1, pivot 0.5 and sizeDelta.x of -20 in a 1280-wide parent at x 0, w is 1260
// and x is 640 - 630 = 10, a margin of 10 on both sides.
Rect RectTransform::layoutIn(const Rect& p, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta) {
  const float ax0 = p.x + aMin.x * p.w, ay0 = p.y + aMin.y * p.h;
  const float ax1 = p.x + aMax.x * p.w, ay1 = p.y + aMax.y * p.h;
  const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
  const float px = lerp(ax0, ax1, pivot.x) + pos.x, py = lerp(ay0, ay1, pivot.y) + pos.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

}  // namespace bm
