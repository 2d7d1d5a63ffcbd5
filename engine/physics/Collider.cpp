// Colliders: joining the physics world while active and enabled, and keeping their Box2D
// shapes in step with the object's transform and the fields, lazily.
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/Physics.h"

namespace bm {

Collider::Collider() : shapes_(std::make_unique<ColliderShapes>()) {}

Collider::~Collider() {
  if (physics_) physics_->remove(*this);
}

void Collider::declareFields(Fields<Collider>& f) {
  f.field("offset", &Collider::offset).field("isTrigger", &Collider::isTrigger);
}

void Collider::setTrigger(bool trigger) {
  isTrigger = trigger;
  markShapeDirty();
}

void Collider::setOffset(Vec2 o) {
  offset = o;
  markShapeDirty();
}

void Collider::markShapeDirty() const {
  shapes_->transformVersion = 0;
  quick_.transformVersion = 0;
  shapes_->outline.clear();
  if (physics_) physics_->requestSync();
}

void Collider::onEnable() {
  // Never reached during engine teardown (objects are enabled only while the game runs),
  // so asking the engine for the service here is safe; leaving uses the stored pointer.
  physics().add(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->remove(*this);
}

bool Collider::syncShapes(bool checkFields) const {
  ColliderShapes& s = *shapes_;
  const SceneObject* o = object();
  if (!o) return false;
  // Setters zero the version, so this skips only colliders nobody touched through the API,
  // whose object has not moved (its transform's counter is unchanged) and whose fields, if
  // asked, read as they did at the last build.
  if (s.transformVersion != 0 && o->transformVersion() == s.transformVersion && s.trigger == isTrigger &&
      (!checkFields || fieldsAsBuilt()))
    return false;
  beforeSync();

  const Mat4& m = o->localToWorld();
  // A pure move (a drag, a tween): the turn and everything baked into the vertices stay as
  // they are, only the frame's position and the box move; this gives exactly what the full
  // rebuild below would.
  if (s.transformVersion != 0 && fieldsAsBuilt() && m.m[0] == s.basis[0] && m.m[1] == s.basis[1] &&
      m.m[4] == s.basis[2] && m.m[5] == s.basis[3]) {
    s.xf.p.Set(m.m[12], m.m[13]);
    s.z = m.m[14];
    const Vec3 originW = m.transformPoint(Vec3(offset.x, offset.y, 0));
    s.origin = {originW.x, originW.y};
    s.computeBox();
    s.transformVersion = o->transformVersion();
    s.trigger = isTrigger;
    noteQuickLook();
    if (physics_) physics_->shapeChanged(const_cast<Collider&>(*this));
    return true;
  }

  // The fields, as the change check sees them: the outline moved by the offset, then the
  // offset itself (a circle has only that).
  s.scratch.clear();
  localOutline(s.scratch);
  for (auto& p : s.scratch) p = p + offset;
  s.scratch.push_back(offset);
  const float r = localRadius();
  const bool fieldsSame = s.transformVersion != 0 && s.scratch == s.outline && r == s.radius;
  if (fieldsSame && s.trigger == isTrigger && o->transformVersion() == s.transformVersion) return false;

  // Split the object's 2D world transform into a frame (position, angle of its x axis) and
  // the rest (scale, mirroring, skew), which is baked into the vertices.
  const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5];
  float angle = 0;
  if (a * a + b * b > 1e-12f)
    angle = std::atan2(b, a);
  else if (c * c + d * d > 1e-12f)
    angle = std::atan2(-c, d);  // x squashed to nothing (a quarter turn about y): use y
  const float cs = std::cos(angle), sn = std::sin(angle);
  const float lin[4] = {cs * a + sn * b, cs * c + sn * d, -sn * a + cs * b, -sn * c + cs * d};
  bool linSame = true;
  for (int i = 0; i < 4; ++i)
    if (std::fabs(lin[i] - s.linear[i]) > 1e-5f * (1.0f + std::fabs(s.linear[i]))) linSame = false;

  s.xf.Set(b2Vec2(m.m[12], m.m[13]), angle);
  s.z = m.m[14];
  const Vec3 originW = m.transformPoint(Vec3(offset.x, offset.y, 0));
  s.origin = {originW.x, originW.y};

  if (!fieldsSame || !linSame) {
    s.outline = s.scratch;
    s.radius = r;
    for (int i = 0; i < 4; ++i) s.linear[i] = lin[i];
    auto apply = [&](Vec2 p) { return Vec2(lin[0] * p.x + lin[1] * p.y, lin[2] * p.x + lin[3] * p.y); };
    s.polygons.clear();
    s.hasCircle = false;
    const size_t n = s.outline.size() - 1;
    if (n == 0) {
      if (r > 0) {
        const float sx = std::sqrt(lin[0] * lin[0] + lin[2] * lin[2]);
        const float sy = std::sqrt(lin[1] * lin[1] + lin[3] * lin[3]);
        const Vec2 p = apply(offset);
        s.circle.m_p.Set(p.x, p.y);
        s.circle.m_radius = r * std::max(sx, sy);
        s.hasCircle = s.circle.m_radius > 1e-7f;
      }
    } else {
      std::vector<Vec2> pts(n);
      for (size_t i = 0; i < n; ++i) pts[i] = apply(s.outline[i]);
      std::vector<std::vector<Vec2>> pieces;
      convexPieces(pts, pieces);
      for (auto& piece : pieces) {
        b2PolygonShape poly;
        if (makePolygon(piece, poly)) s.polygons.push_back(poly);
      }
    }
  }

  s.basis[0] = a;
  s.basis[1] = b;
  s.basis[2] = c;
  s.basis[3] = d;
  // One polygon with axis-aligned edges, unturned: the shape is its own box.
  s.isBox = false;
  if (s.polygons.size() == 1 && !s.hasCircle && s.xf.q.s == 0 && s.xf.q.c == 1 && s.polygons[0].m_count == 4) {
    const b2Vec2* v = s.polygons[0].m_vertices;
    s.isBox = true;
    for (int i = 0; i < 4; ++i) {
      const b2Vec2 p = v[i], q = v[(i + 1) % 4];
      if (p.x != q.x && p.y != q.y) s.isBox = false;
    }
  }
  s.computeBox();
  s.transformVersion = o->transformVersion();
  s.trigger = isTrigger;
  noteFieldsBuilt();
  noteQuickLook();
  if (physics_) physics_->shapeChanged(const_cast<Collider&>(*this));
  return true;
}

void Collider::noteQuickLook() const {
  // The fields as they are now are the fields the shape was just built from.
  quick_.transformVersion = shapes_->transformVersion;
  quick_.trigger = isTrigger;
  quick_.offset = offset;
  quick_.size = {};
  if (kind_ == Kind::Box) quick_.size = static_cast<const BoxCollider2D*>(this)->size;
  else if (kind_ == Kind::Circle) quick_.size.x = static_cast<const CircleCollider2D*>(this)->radius;
}

bool Collider::fieldsAsBuilt() const { return offset == shapes_->builtOffset; }
void Collider::noteFieldsBuilt() const { shapes_->builtOffset = offset; }

Bounds Collider::bounds() const {
  syncShapes();
  const ColliderShapes& s = *shapes_;
  if (s.empty()) return Bounds{Vec3(s.origin.x, s.origin.y, s.z), Vec3(0, 0, 0)};
  const b2Vec2 c = s.aabb.GetCenter(), e = s.aabb.GetExtents();
  return Bounds{Vec3(c.x, c.y, s.z), Vec3(e.x, e.y, 0)};
}

bool Collider::overlapPoint(Vec2 p) const {
  if (!isActiveAndEnabled()) return false;
  syncShapes();
  const ColliderShapes& s = *shapes_;
  for (int i = 0; i < s.count(); ++i)
    if (s.shape(i)->TestPoint(s.xf, b2Vec2(p.x, p.y))) return true;
  return false;
}

// ---- box ----

namespace {
// Left at (0, 0) the box takes its sprite's size; otherwise both sides are real lengths.
bool boxSizeOk(const Vec2& s) {
  return (s.x == 0 && s.y == 0) || (s.x > 0 && s.y > 0 && s.x <= kMaxColliderSide && s.y <= kMaxColliderSide);
}
}  // namespace

void BoxCollider2D::declareFields(Fields<BoxCollider2D>& f) {
  f.field("size", &BoxCollider2D::size, &boxSizeOk, "[0, 0] (the sprite's size) or both sides above 0 and at most 1000")
      .inherit<Collider>();
}

void BoxCollider2D::setSize(Vec2 s) {
  size = s;
  markShapeDirty();
}

void BoxCollider2D::onCreate() {
  if (size == Vec2{}) adoptSpriteBounds();
}

bool BoxCollider2D::adoptSpriteBounds() const {
  Bounds lb;
  if (!obj().drawnLocalBounds(lb)) return false;
  // The box is the sprite's outline: taking it is part of reading the collider's fields.
  auto* self = const_cast<BoxCollider2D*>(this);
  self->size = {lb.size().x, lb.size().y};
  self->offset = lb.center.xy();
  return true;
}

bool BoxCollider2D::fieldsAsBuilt() const {
  // Left unset, the box waits for a sprite to take its size from.
  if (size == Vec2{}) {
    Bounds picture;
    if (obj().drawnLocalBounds(picture)) return false;
  }
  return size == shapes().builtSize && Collider::fieldsAsBuilt();
}

void BoxCollider2D::noteFieldsBuilt() const {
  shapes().builtSize = size;
  Collider::noteFieldsBuilt();
}

void BoxCollider2D::beforeSync() const {
  if (size == Vec2{}) adoptSpriteBounds();
}

void BoxCollider2D::localOutline(std::vector<Vec2>& out) const {
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  out.push_back({-hx, -hy});
  out.push_back({hx, -hy});
  out.push_back({hx, hy});
  out.push_back({-hx, hy});
}

// ---- circle and polygon ----

void CircleCollider2D::declareFields(Fields<CircleCollider2D>& f) {
  f.field("radius", &CircleCollider2D::radius).inherit<Collider>();
}

void CircleCollider2D::setRadius(float r) {
  radius = r;
  markShapeDirty();
}

bool CircleCollider2D::fieldsAsBuilt() const { return radius == shapes().builtRadius && Collider::fieldsAsBuilt(); }

void CircleCollider2D::noteFieldsBuilt() const {
  shapes().builtRadius = radius;
  Collider::noteFieldsBuilt();
}

void PolygonCollider2D::declareFields(Fields<PolygonCollider2D>& f) {
  f.field("points", &PolygonCollider2D::points).inherit<Collider>();
}

void PolygonCollider2D::setPoints(std::vector<Vec2> p) {
  points = std::move(p);
  markShapeDirty();
}

bool PolygonCollider2D::fieldsAsBuilt() const { return points == shapes().builtPoints && Collider::fieldsAsBuilt(); }

void PolygonCollider2D::noteFieldsBuilt() const {
  shapes().builtPoints = points;  // into the room it already has: no allocation once grown
  Collider::noteFieldsBuilt();
}

}  // namespace bm
