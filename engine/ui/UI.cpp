// The UI service: canvas layout, pointer routing to buttons, and drawing over the world.
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRoute.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace bm {
namespace {

// A pressed button shrinks to this scale at once, then eases back to 1 over kBounceSeconds after
// the release. Its bounceTime_ carries the state: negative means no bounce is running (settled, or
// still held down), zero or more is the seconds since it started.
constexpr float kPressedScale = 0.9f;
constexpr float kBounceSeconds = 0.15f;

// A 2D map p -> o + s * p (the UI ignores rotation).
struct Affine {
  Vec2 s{1, 1};
  Vec2 o{0, 0};
  Vec2 apply(Vec2 p) const { return {o.x + s.x * p.x, o.y + s.y * p.y}; }
  // An axis with zero scale has no inverse, so its coordinate passes through unchanged instead of
  // dividing by zero.
  Vec2 unapply(Vec2 p) const { return {s.x != 0 ? (p.x - o.x) / s.x : p.x, s.y != 0 ? (p.y - o.y) / s.y : p.y}; }
  // Maps two opposite corners and sorts them, so a negative scale (a mirrored element) still gives
  // a rectangle with positive width and height.
  Rect apply(const Rect& r) const {
    const Vec2 a = apply(Vec2{r.x, r.y}), b = apply(Vec2{r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
  Rect unapply(const Rect& r) const {
    const Vec2 a = unapply(Vec2{r.x, r.y}), b = unapply(Vec2{r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
};

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A canvas nested in another is not a root of its own: relayout() leaves it out and the outer
// canvas's pass reaches it as an ordinary object. Any Canvas ancestor counts here, enabled or not.
bool hasCanvasAbove(const SceneObject* o) {
  for (auto* p = o->parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// Lets a hit on a label or icon count for the button above it. If the button found is switched off
// the answer is nullptr; the search does not go on to one further up.
Button* liveButton(SceneObject* o) {
  Button* b = o ? o->getComponentInParent<Button>() : nullptr;
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

// An enabled Button counts even when it is not interactable, so a greyed-out button still covers
// what lies under it.
bool isRaycastTarget(const SceneObject& o) {
  if (auto* b = o.getComponent<Button>(); b && b->enabled()) return true;
  if (auto* im = o.getComponent<Image>(); im && im->enabled() && im->raycastTarget) return true;
  if (auto* tx = o.getComponent<Text>(); tx && tx->enabled() && tx->raycastTarget) return true;
  return false;
}

// Runs from 0 at u = 0 to 1 at u = 1 and overshoots on the way: u = 0.5 gives about 1.088, which
// animateButtons() turns into a press scale of 0.9 + 0.1 * 1.088, about 1.009.
float easeOutBack(float u) {
  const float c1 = 1.70158f, c3 = c1 + 1;
  const float x = u - 1;
  return 1 + c3 * x * x * x + c1 * x * x;
}

// One walk over a root canvas's tree. Each element goes into `out` before its children, so the
// list is in drawing order with children over their parents, and elementAt() can read it backwards
// for the topmost.
struct LayoutPass {
  float scale;
  Rect safe;  // the safe area in canvas units
  Canvas* canvas;
  std::vector<std::pair<RectTransform*, float>>& out;  // element and its pixels per local unit (y)

  // `parent` is unscaled; the scales gathered on the way down are kept apart in `m`, so anchors
  // and sizeDelta work on plain units. An object without a RectTransform hands both on unchanged,
  // and an inactive one drops its whole subtree.
  void visit(SceneObject* o, const Rect& parent, const Affine& m, bool root) {
    if (!o->activeInHierarchy() || o->isDestroying()) return;
    Rect local = parent;
    Affine inner = m;
    if (auto* rt = o->getComponent<RectTransform>()) {
      // The root keeps the full canvas rectangle: its own anchors, size and local scale are
      // ignored.
      if (!root) {
        // The safe area is taken back through the parent's map, so that applying the map later
        // puts it where it belongs on screen even under a scaled parent.
        const Rect area = rt->fitSafeArea ? m.unapply(safe) : parent;
        local = RectTransform::layoutIn(area, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
        Vec2 sc = o->localScale().xy();
        if (auto* b = o->getComponent<Button>()) sc = sc * b->pressScale();
        // Scale about the pivot point: q -> P + sc (q - P), then through the parent's map.
        const Vec2 p{local.x + rt->pivot.x * local.w, local.y + rt->pivot.y * local.h};
        // Expanding m(P + sc (q - P)) gives the scale s * sc and the offset o + s * P * (1 - sc).
        // With an identity parent, P = 100 and sc = 0.9 the offset is 10: the pivot stays at 100
        // and a point at 50 moves to 55.
        inner.s = {m.s.x * sc.x, m.s.y * sc.y};
        inner.o = {m.o.x + m.s.x * p.x * (1 - sc.x), m.o.y + m.s.y * p.y * (1 - sc.y)};
      }
      const Rect c = inner.apply(local);
      rt->setLaidOut(c, scale);
      // Font sizes and sprite borders need one number, so the vertical scale stands for both axes:
      // canvas scale 1.5 under a local scale of 0.9 gives 1.35 pixels per unit.
      out.emplace_back(rt, scale * std::fabs(inner.s.y));
    }
    // By index: nothing changes the tree during layout, and a copy would allocate.
    for (size_t i = 0; i < o->children().size(); ++i) visit(o->children()[i], local, inner, false);
  }
};

}  // namespace

// The drawer captures `this`, so the service has to stay at its address for as long as the
// renderer may call it.
UI::UI() {
  renderer().addOverlayDrawer([this](RenderContext& rc) { draw(rc); }, kUiOverlayOrder);
  drawerAdded_ = true;
}

bool UI::hasSelection() const {
  auto p = pressed_.lock();
  return p && !p->isRemoved();
}

// Adding a canvas twice lists it once; a second entry would lay out and draw its tree twice.
void UI::addCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  layoutDirty_ = true;
}

void UI::removeCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  layoutDirty_ = true;
}

// These fields are public and written without notice, so a change is found only by comparing
// copies. A button's press scale is not among them: whoever changes it must set layoutDirty_.
UI::ElementInputs UI::inputsOf(const RectTransform& rt) {
  return ElementInputs{rt.anchorMin,   rt.anchorMax,   rt.pivot, rt.anchoredPosition,
                       rt.sizeDelta,   rt.fitSafeArea, rt.obj().transformVersion()};
}

UI::CanvasInputs UI::inputsOf(Canvas& c) {
  return CanvasInputs{&c, c.referenceResolution, c.matchWidthOrHeight, c.sortingOrder, c.obj().transformVersion()};
}

// The order matters. The dirty flag comes first because a departed element sets it, and the loop
// below dereferences raw element pointers. The size check comes before the canvases are compared
// index by index.
bool UI::layoutStillHolds() const {
  if (layoutDirty_) return false;
  const Screen& sc = screen();
  if (sc.width() != screenW_ || sc.height() != screenH_ || !(sc.safeArea() == safeAtLayout_)) return false;
  if (canvasInputs_.size() != canvases_.size()) return false;
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (!(inputsOf(*canvases_[i]) == canvasInputs_[i])) return false;
  // Elements leave through their disable hook (which marks the layout), so each is alive.
  for (const Element& e : elements_)
    if (!(inputsOf(*e.rt) == e.inputs)) return false;
  return true;
}

void UI::layout() {
  if (!layoutStillHolds()) relayout();
}

void UI::relayout() {
  // Elements that drop out of the new layout would otherwise keep laidOut() true and go on
  // answering contains() with an old rectangle.
  for (auto& e : elements_)
    if (!e.alive.expired()) e.rt->clearLayout();
  elements_.clear();
  canvasInputs_.clear();
  roots_.clear();
  for (Canvas* c : canvases_) {
    // Recorded for every listed canvas, also those that are not roots, so that canvasInputs_ stays
    // parallel to canvases_.
    canvasInputs_.push_back(inputsOf(*c));
    if (c->isActiveAndEnabled() && !c->object()->isDestroying() && !hasCanvasAbove(c->object())) roots_.push_back(c);
  }
  // Drawing order: by sorting order, then as the objects were made (ties keep that order).
  std::sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (a->obj().id() != b->obj().id()) return a->obj().id() < b->obj().id();
    return a->id() < b->id();
  });
  const Rect safePx = screen().safeArea();
  for (Canvas* canvas : roots_) {
    const float s = canvas->scaleFactor();
    const Vec2 size = canvas->size();
    // The safe area is divided by the scale to reach canvas units: at scale 1.5 a 90-pixel inset
    // becomes 60 units.
    LayoutPass pass{s, Rect{safePx.x / s, safePx.y / s, safePx.w / s, safePx.h / s}, canvas, laid_};
    // The scratch list is emptied for each canvas but keeps its memory. Elements are appended
    // canvas by canvas, which puts later roots on top.
    laid_.clear();
    pass.visit(canvas->object(), Rect{0, 0, size.x, size.y}, Affine{}, true);
    for (auto& [rt, px] : laid_) elements_.push_back(Element{rt, rt->weakSelf(), canvas, px, inputsOf(*rt)});
  }
  screenW_ = screen().width();
  screenH_ = screen().height();
  safeAtLayout_ = safePx;
  layoutDirty_ = false;
}

RectTransform* UI::elementAt(Vec2 p) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (it->alive.expired() || it->rt->isRemoved()) continue;
    if (it->rt->contains(p) && isRaycastTarget(*it->rt->object())) return it->rt;
  }
  return nullptr;
}

Button* UI::buttonAt(Vec2 p) const {
  RectTransform* rt = elementAt(p);
  return rt ? liveButton(rt->object()) : nullptr;
}

// Tries the string as a path first, then as a name. The Button must sit on that very object;
// parents are not searched as they are for a pointer hit.
bool UI::clickButton(const std::string& objectPath) {
  SceneObject* o = world().findPath(objectPath);
  if (!o) o = world().find(objectPath);
  Button* b = o ? o->getComponent<Button>() : nullptr;
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  if (b->bounce) {
    b->pressScale_ = kPressedScale;
    b->bounceTime_ = 0;
    bouncing_.push_back(b->weakSelf());
    layoutDirty_ = true;
  }
  // Set before click(), so a listener that asks for currentSelectedObject() gets this button.
  selected_ = ObjectRef(o);
  b->click();
  return true;
}

// Works on the rectangles of the last layout, so onPhase() brings that up to date first. The
// target is looked up once, and press and release in the same frame share it.
void UI::handlePointer() {
  Input& in = input();
  const Vec2 p = in.pointerPosition();
  RectTransform* hit = elementAt(p);
  pointerOver_ = hit != nullptr;
  Button* under = hit ? liveButton(hit->object()) : nullptr;

  // Ends the current press, if there is one. A click needs the pointer still over the same button,
  // so sliding off before lifting cancels it. pressed_ is cleared before click(), so a listener
  // already sees hasSelection() as false.
  auto release = [&](bool mayClick) {
    auto c = pressed_.lock();
    pressed_.reset();
    if (!c) return;
    auto& b = static_cast<Button&>(*c);
    b.pressed_ = false;
    if (b.bounce) {
      b.bounceTime_ = 0;
      bouncing_.push_back(c);
    }
    if (mayClick && under == &b && b.interactable && b.isActiveAndEnabled()) {
      selected_ = ObjectRef(b.object());
      b.click();
    }
  };
  auto press = [&] {
    release(false);
    if (under && under->interactable) {
      under->pressed_ = true;
      if (under->bounce) {
        under->pressScale_ = kPressedScale;
        // Stops a bounce still running from an earlier click; animateButtons() skips negative
        // times, so the button stays small while held.
        under->bounceTime_ = -1;
        layoutDirty_ = true;
      }
      pressed_ = under->weakSelf();
    }
  };

  // A pressed button that went away (or was switched off) while held never clicks.
  if (auto c = pressed_.lock(); c && (c->isRemoved() || !c->isActiveAndEnabled() || !static_cast<Button&>(*c).interactable))
    release(false);

  const bool down = in.pointerDown(), up = in.pointerUp(), held = in.pointerHeld();
  if (down && up && held) {  // lifted, then down again within one frame
    release(true);
    press();
  } else {
    // Press comes before release, so a tap that starts and ends within one frame still clicks.
    if (down) press();
    // When the pointer is no longer held but no lift was reported, `up` is false and the press
    // ends without a click.
    if (up || (!held && hasSelection())) release(up);
  }
  // The route decides from this whether the world hears of the press.
  pointerRoute().reportUI(pointerOver_, hasSelection());
}

// bouncing_ only tells whether there is work; the times advance on the laid-out elements. A step
// of 0.075 s is half the bounce, u = 0.5.
void UI::animateButtons(float dt) {
  // Buttons bounce only for a moment after a release: most frames have none to look for.
  if (bouncing_.empty()) return;
  for (auto& e : elements_) {
    if (e.alive.expired()) continue;
    auto* b = e.rt->object()->getComponent<Button>();
    if (!b || b->bounceTime_ < 0) continue;
    b->bounceTime_ += dt;
    layoutDirty_ = true;  // the button's scale changes its rectangle and its children's
    const float u = b->bounceTime_ / kBounceSeconds;
    if (u >= 1) {
      b->pressScale_ = 1;
      b->bounceTime_ = -1;
    } else {
      b->pressScale_ = kPressedScale + (1 - kPressedScale) * easeOutBack(u);
    }
  }
  // Kept while bouncing, laid out or not (one out of the layout goes on when it is back).
  bouncing_.erase(std::remove_if(bouncing_.begin(), bouncing_.end(),
                                 [](const std::weak_ptr<Component>& w) {
                                   auto c = w.lock();
                                   return !c || c->isRemoved() || static_cast<Button&>(*c).bounceTime_ < 0;
                                 }),
                  bouncing_.end());
}

// Bounces go first so their new scale is in this frame's layout, and the pointer comes last so it
// is tested against what will be shown.
void UI::onPhase(Phase p) {
  if (p != Phase::BeginFrame) return;
  // A button still held keeps the service running after its canvas has gone, so that
  // handlePointer() can end the press.
  if (canvases_.empty() && elements_.empty() && pressed_.expired()) {
    pointerOver_ = false;  // nothing on screen to be over
    return;
  }
  animateButtons(gameTime().unscaledDeltaTime());
  const bool relaid = !layoutStillHolds();
  if (relaid) relayout();
  // The answer of the last look stands while the pointer does nothing and nothing moved.
  const Input& in = input();
  if (relaid || in.pointerDown() || in.pointerHeld() || in.pointerUp() || !pressed_.expired()) handlePointer();
}

// Elements and draw items hold raw component pointers, so both lists are dropped with the scene.
// canvases_ is left alone, as canvases take themselves off it when disabled.
void UI::onSceneUnloaded() {
  pressed_.reset();
  selected_ = ObjectRef();
  elements_.clear();
  layoutDirty_ = true;
  drawList_.clear();
  pointerOver_ = false;
}

// The image is added before the text, so text on the same object is drawn over its picture.
// Nothing here affects hits: a fully transparent image is not drawn but can still block the
// pointer.
void UI::addItems(const Element& e) {
  SceneObject* o = e.rt->object();
  const Rect r = e.rt->rect();
  if (auto* im = o->getComponent<Image>(); im && im->enabled()) {
    Color col = im->color;
    Sprite spr = im->sprite;
    if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) {
      if (b->transition == ButtonTransition::ColorTint) {
        col = tint(col, b->currentTint());
      } else if (b->transition == ButtonTransition::SpriteSwap) {
        // The disabled sprite wins over the pressed one; without a matching sprite the image keeps
        // its own.
        if (!b->interactable && b->disabledSprite) spr = b->disabledSprite;
        else if (b->isPressed() && b->pressedSprite) spr = b->pressedSprite;
      }
    }
    if (col.a > 0) {
      UIDrawItem item;
      item.source = im;
      item.sprite = spr;
      item.color = col;
      item.rect = r;
      switch (im->fillMethod) {
        case FillMethod::None: {
          item.kind = UIDrawItem::Kind::Sprite;
          if (im->preserveAspect && spr && spr->width > 0 && spr->height > 0 && r.w > 0 && r.h > 0) {
            const float aspect = static_cast<float>(spr->width) / static_cast<float>(spr->height);
            // Fits the largest rectangle of the sprite's shape and centres it: a 200x100 sprite in
            // a 300x300 element gets w = min(300, 600) = 300 and h = 150, moved up by 75.
            const float w = std::min(r.w, r.h * aspect), h = w / aspect;
            item.rect = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
          }
          item.sliced = im->type == ImageType::Sliced && spr;
          // Border pixels of the art are reference pixels: they scale with the canvas.
          item.borderScale = e.scale;
          break;
        }
        case FillMethod::Horizontal:
        case FillMethod::Vertical:
          item.kind = UIDrawItem::Kind::Mesh;
          item.mesh = linearFillQuad(r, im->fillAmount, im->fillMethod == FillMethod::Vertical, col);
          break;
        case FillMethod::Radial360: {
          item.kind = UIDrawItem::Kind::Mesh;
          auto fan = radialFillFan(r, im->fillAmount, im->fillClockwise);
          for (auto& v : fan) v.color = col;
          // Vertex 0 is the centre, and each neighbouring pair of edge points makes a triangle
          // with it: 18 vertices give 16 triangles. This reads fan.size(), so it must come before
          // the move below.
          for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) item.mesh.indices.insert(item.mesh.indices.end(), {0, i, i + 1});
          item.mesh.vertices = std::move(fan);
          break;
        }
      }
      // A fill amount of 0 gives an empty mesh, which is left out of the list.
      if (item.kind != UIDrawItem::Kind::Mesh || !item.mesh.indices.empty()) drawList_.push_back(std::move(item));
    }
  }
  if (auto* tx = o->getComponent<Text>(); tx && tx->enabled() && !tx->text.empty() && tx->color.a > 0) {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Text;
    item.source = tx;
    item.color = tx->color;
    item.rect = r;
    item.text = tx->text;
    item.fontPx = tx->fontSize * e.scale;
    item.anchor = tx->alignment;
    item.wrap = tx->wrap;
    drawList_.push_back(std::move(item));
  }
}

// The returned list is the member itself, so the next build or a scene unload changes it under
// anyone still holding the reference.
const std::vector<UIDrawItem>& UI::buildDrawList() {
  layout();
  drawList_.clear();
  for (auto& e : elements_)
    if (!e.alive.expired()) addItems(e);
  return drawList_;
}

void UI::draw(RenderContext& rc) {
  buildDrawList();
  for (const UIDrawItem& item : drawList_) {
    switch (item.kind) {
      case UIDrawItem::Kind::Sprite:
        if (item.sprite) rc.drawSprite(item.sprite.get(), item.rect, item.color, item.sliced, item.borderScale);
        else rc.fillRect(item.rect, item.color);
        break;
      case UIDrawItem::Kind::Mesh:
        rc.drawMesh(item.sprite.get(), item.mesh);
        break;
      case UIDrawItem::Kind::Text:
        rc.drawText(item.text, item.rect, item.fontPx, item.color, item.anchor, item.wrap);
        break;
    }
  }
}

// Scene files refer to components by these strings, so changing one breaks the files that use it.
void registerUiTypes() {
  auto& r = TypeRegistry::instance();
  r.add<Canvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Button>("Button");
  r.add<Image>("Image");
  r.add<Text>("Text");
}

}  // namespace bm
