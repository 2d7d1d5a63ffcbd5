// Tweens of component values: a sprite's colour and alpha, a UI image's fill amount. Kept
// apart so the rest of the tween code needs neither the render nor the UI headers.
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

#include "engine/core/Log.h"

namespace bm {

namespace {
// Supplies the parts of a tween that touch a sprite's colour or alpha or an image's fill. Each
// builder call first passes its component through a check, and a refusal is logged and answered
// with the inert tween, so chained calls still work. An accepted tween stores its end value, and
// its start value is read later by the capture step. The apply step then blends between the two.
bool usable(Component* c, const char* what) {
  if (c && c->object() && !c->isRemoved() && !c->object()->isDestroying() && !c->weakSelf().expired()) return true;
  const char* why = !c                            ? "it was asked of no component"
                    : !c->object()                 ? "its component is on no object"
                    : c->isRemoved()               ? "its component was removed"
                                                   : "its object is being destroyed";
  logDebug(std::string("Tweens: ") + what + (c && c->object() ? " of " + c->object()->path() : std::string()) +
           " not started: " + why);
  return false;
}
}  // namespace

// Fade and fill use only slot 0 of from_, while colour uses all four as r, g, b, a; applyComponent
// reads them back in the same layout.
void Tween::captureComponent() {
  switch (kind_) {
    case Kind::Color: {
      const Color c = static_cast<SpriteRenderer*>(target_)->color;
      from_[0] = c.r;
      from_[1] = c.g;
      from_[2] = c.b;
      from_[3] = c.a;
      break;
    }
    case Kind::Fade: from_[0] = static_cast<SpriteRenderer*>(target_)->color.a; break;
    case Kind::Fill: from_[0] = static_cast<Image*>(target_)->fillAmount; break;
    default: break;
  }
}

// The fraction may leave 0 to 1 with an overshooting ease, and nothing here clamps the result.
// Filling from 0.2 to 1.0 at fraction 0.5 writes 0.6.
void Tween::applyComponent(float f) {
  switch (kind_) {
    case Kind::Color:
      static_cast<SpriteRenderer*>(target_)->color = {lerp(from_[0], to_[0], f), lerp(from_[1], to_[1], f),
                                                      lerp(from_[2], to_[2], f), lerp(from_[3], to_[3], f)};
      break;
    // Writes alpha alone, so red, green and blue set by other code during the fade are kept.
    case Kind::Fade: static_cast<SpriteRenderer*>(target_)->color.a = lerp(from_[0], to_[0], f); break;
    case Kind::Fill: static_cast<Image*>(target_)->fillAmount = lerp(from_[0], to_[0], f); break;
    default: break;
  }
}

Tween& Tweens::color(SpriteRenderer* sr, Color to, float d) {
  if (!usable(sr, "color")) return inert();
  // The pointer goes in twice: as a Component, and as the untyped target that the casts above turn
  // back into a SpriteRenderer. Kind and target type must therefore match.
  Tween& t = makeForComponent(sr, sr, Tween::Kind::Color);
  t.to_[0] = to.r;
  t.to_[1] = to.g;
  t.to_[2] = to.b;
  t.to_[3] = to.a;
  t.duration_ = std::max(0.0f, d);
  return t;
}

Tween& Tweens::fade(SpriteRenderer* sr, float alphaTo, float d) {
  if (!usable(sr, "fade")) return inert();
  Tween& t = makeForComponent(sr, sr, Tween::Kind::Fade);
  t.to_[0] = alphaTo;
  t.duration_ = std::max(0.0f, d);
  return t;
}

Tween& Tweens::fill(Image* image, float to, float d) {
  if (!usable(image, "fill")) return inert();
  Tween& t = makeForComponent(image, image, Tween::Kind::Fill);
  t.to_[0] = to;
  t.duration_ = std::max(0.0f, d);
  return t;
}

}  // namespace bm
