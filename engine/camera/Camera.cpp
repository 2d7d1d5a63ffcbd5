// Screen size and the orthographic mapping between screen pixels and world units.
#include "engine/camera/Camera.h"

#include <algorithm>
#include <string>

#include "engine/camera/View.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bm {

// Keeps the window size and safe area, converts points between screen pixels and world units, and
// picks the main camera. Both conversions build a fresh View from the current screen size and the
// camera's position, so no cached mapping can go stale after a resize or a move. Cameras enter the
// Screen's list when enabled and leave it when disabled, and Camera::main chooses from that list.
void Screen::setSize(int w, int h) {
  if (w < 1 || h < 1) {
    logDebug("screen: ignored size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  width_ = w;
  height_ = h;
}

Rect Screen::safeArea() const {
  if (!safeSet_) return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  return safe_;
}

void Screen::setSafeArea(Rect r) {
  // Written as a negated test so that a NaN width or height fails it too; a refused rectangle
  // leaves the previous safe area in force.
  if (!(r.w > 0 && r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) ||
      !std::isfinite(r.h)) {
    logWarning("screen: ignored an empty or invalid safe area");
    return;
  }
  safe_ = r;
  safeSet_ = true;
}

namespace {
// NaN fails both comparisons and infinity fails the second, so neither passes.
bool orthographicSizeOk(const float& s) { return s > 0 && s <= 1000; }
}  // namespace

void Camera::declareFields(Fields<Camera>& f) {
  f.field("orthographicSize", &Camera::orthographicSize, &orthographicSizeOk, "above 0 and at most 1000")
      .field("background", &Camera::background);
}

// A size of zero or less (bad data) would fold the world to a point; fall back to the
// default so the mapping stays invertible.
float Camera::halfHeight() const { return orthographicSize > 0 && std::isfinite(orthographicSize) ? orthographicSize : 5.0f; }

float Camera::halfWidth() const { return halfHeight() * screen().aspect(); }

View View::ofCamera(const Camera* cam, float w, float h) {
  View v;
  v.w = w;
  v.h = h;
  const float half = cam ? cam->halfHeight() : 5.0f;
  if (cam && cam->object()) {
    const Vec3 p = cam->object()->position();
    v.cx = p.x;
    v.cy = p.y;
  }
  // With h = 720 and a half height of 5 this gives 72 pixels per world unit, and a 1280 pixel wide
  // view then spans about 17.8 units.
  v.scale = h / (2 * half);
  return v;
}

Vec3 Camera::screenToWorld(Vec3 s) const {
  const Screen& sc = screen();
  const View v = View::ofCamera(this, static_cast<float>(sc.width()), static_cast<float>(sc.height()));
  const Vec2 p = v.fromScreen({s.x, s.y});
  const float z = object() ? object()->position().z : 0.0f;
  return {p.x, p.y, z + s.z};
}

Vec3 Camera::worldToScreen(Vec3 w) const {
  const Screen& sc = screen();
  const View v = View::ofCamera(this, static_cast<float>(sc.width()), static_cast<float>(sc.height()));
  const Vec2 p = v.toScreen({w.x, w.y});
  const float z = object() ? object()->position().z : 0.0f;
  return {p.x, p.y, w.z - z};
}

Bounds Camera::viewBounds() const {
  const Vec3 c = object() ? object()->position() : Vec3{};
  return Bounds{{c.x, c.y, 0}, {halfWidth(), halfHeight(), 0}};
}

void Screen::addCamera(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void Screen::removeCamera(Camera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }

void Camera::onEnable() { screen().addCamera(this); }

void Camera::onDisable() {
  // Looks the service up without creating it, since screen() would make a new Screen if the slot
  // were empty.
  if (Screen* s = Engine::get().findService<Screen>()) s->removeCamera(this);
}

Camera* Camera::main() {
  const Screen* sc = Engine::get().findService<Screen>();
  if (!sc) return nullptr;
  // The list is in enabling order, which changes when a camera is switched off and on; comparing
  // object ids, then component ids, keeps the choice independent of that.
  auto before = [](const Camera* a, const Camera* b) {
    return a->obj().id() < b->obj().id() || (a->obj().id() == b->obj().id() && a->id() < b->id());
  };
  Camera *tagged = nullptr, *first = nullptr;
  for (Camera* cam : sc->cameras()) {
    // Skips cameras still listed whose object is already being destroyed.
    if (!cam->isActiveAndEnabled() || cam->obj().isDestroying()) continue;
    if (!first || before(cam, first)) first = cam;
    if (cam->obj().compareTag("MainCamera") && (!tagged || before(cam, tagged))) tagged = cam;
  }
  return tagged ? tagged : first;
}

void registerCameraTypes() { TypeRegistry::instance().add<Camera>("Camera"); }

}  // namespace bm
