// Colliders: the shapes that queries, contacts and pointer presses see. A collider follows
// its object's world transform (position, z rotation, scale; a y rotation past 90 degrees
// mirrors it), is kept in step with it lazily by the Physics service, and is invisible to
// queries and contacts while disabled or while its object is inactive in the hierarchy.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bm {

// No collider side is longer than this (a room is about 20 units wide).
constexpr float kMaxColliderSide = 1000;

class Physics;
template <class T>
class Fields;
struct ColliderShapes;  // the Box2D side, private to the engine

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Trigger colliders report onTrigger* contacts instead of onCollision*. Writing the field
  // is fine before the collider is added; after that call setTrigger so contacts follow.
  bool isTrigger = false;
  // Shape centre in the object's local space.
  Vec2 offset;

  void setTrigger(bool trigger);
  void setOffset(Vec2 o);

  // World axis-aligned box around the shape (z = the object's world z).
  Bounds bounds() const;
  // True when the world point lies inside the shape (its edge included).
  bool overlapPoint(Vec2 worldPoint) const;

  static void declareFields(Fields<Collider>& f);

  // ---- lifecycle (the collider joins and leaves the physics world) ----
  void onEnable() override;
  void onDisable() override;

  // ---- engine internals ----
  // Brings the Box2D shapes in line with the object's transform and the fields; returns
  // true when anything changed. Cheap when nothing did; cheaper still without checkFields
  // (then only the transform, the trigger flag and setter calls are looked at).
  bool syncShapes(bool checkFields = true) const;
  // The quick look of the physics' once-a-frame pass, without a call: the object has not
  // moved and the trigger flag, offset and size (or radius) read as at the last build. True
  // means syncShapes would find nothing to do; false says nothing (it must be asked).
  inline bool looksAsBuilt() const;
  ColliderShapes& shapes() const { return *shapes_; }
  // Index in the physics registry while registered, else -1.
  int registryIndex() const { return registryIndex_; }

 protected:
  // Local-space outline of the shape, without the offset (box corners, polygon points).
  // Circles return an empty outline and give their radius instead.
  virtual void localOutline(std::vector<Vec2>& out) const = 0;
  virtual float localRadius() const { return 0; }
  // Called before each sync so subclasses can pick defaults (the box takes its sprite size).
  virtual void beforeSync() const {}
  // Whether the fields (and anything else the shape is made from) are as at the last build,
  // and noting them after a build. Subclasses add their own fields to the base's.
  virtual bool fieldsAsBuilt() const;
  virtual void noteFieldsBuilt() const;
  // Marks the shape as changed so the next query rebuilds it.
  void markShapeDirty() const;

  // Which of the kinds below this is, for looksAsBuilt (Other: always asks syncShapes).
  enum class Kind : uint8_t { Other, Box, Circle };
  Kind kind_ = Kind::Other;

 private:
  friend class Physics;
  void noteQuickLook() const;
  // What looksAsBuilt compares against, written after every build: kept here beside the
  // fields, so the look touches the collider and its object and nothing else.
  struct QuickLook {
    uint64_t transformVersion = 0;  // 0: no quick answer (never built, or forced to rebuild)
    Vec2 offset;
    Vec2 size;  // the box's size, or the circle's radius in x
    bool trigger = false;
  };
  mutable QuickLook quick_;
  std::unique_ptr<ColliderShapes> shapes_;
  Physics* physics_ = nullptr;  // set while registered
  int registryIndex_ = -1;
};

class BoxCollider2D : public Collider {
 public:
  BoxCollider2D() { kind_ = Kind::Box; }
  // Full width and height in local units. Left at (0, 0), the box takes the size and offset
  // of its object's sprite when it is created (or when a sprite appears later).
  Vec2 size;

  void setSize(Vec2 s);
  static void declareFields(Fields<BoxCollider2D>& f);
  void onCreate() override;

 protected:
  void localOutline(std::vector<Vec2>& out) const override;
  void beforeSync() const override;
  bool fieldsAsBuilt() const override;
  void noteFieldsBuilt() const override;

 private:
  bool adoptSpriteBounds() const;
};

class CircleCollider2D : public Collider {
 public:
  CircleCollider2D() { kind_ = Kind::Circle; }
  // In local units; the world radius uses the larger of the object's x and y scale.
  float radius = 0.5f;

  void setRadius(float r);
  static void declareFields(Fields<CircleCollider2D>& f);

 protected:
  void localOutline(std::vector<Vec2>&) const override {}
  float localRadius() const override { return radius; }
  bool fieldsAsBuilt() const override;
  void noteFieldsBuilt() const override;
};

class PolygonCollider2D : public Collider {
 public:
  // Outline in local units, either winding; it may be concave (it is cut into convex
  // pieces). Fewer than three usable points make an empty collider.
  std::vector<Vec2> points;

  void setPoints(std::vector<Vec2> p);
  static void declareFields(Fields<PolygonCollider2D>& f);

 protected:
  void localOutline(std::vector<Vec2>& out) const override { out = points; }
  bool fieldsAsBuilt() const override;
  void noteFieldsBuilt() const override;
};

inline bool Collider::looksAsBuilt() const {
  const SceneObject* o = object();
  if (quick_.transformVersion == 0 || !o || o->transformVersion() != quick_.transformVersion ||
      quick_.trigger != isTrigger || !(quick_.offset == offset))
    return false;
  switch (kind_) {
    case Kind::Box: {
      const Vec2 size = static_cast<const BoxCollider2D*>(this)->size;
      // Left unset, the box may yet take a sprite's size: that is syncShapes' to see.
      return !(size == Vec2{}) && size == quick_.size;
    }
    case Kind::Circle:
      return static_cast<const CircleCollider2D*>(this)->radius == quick_.size.x;
    case Kind::Other:
      break;
  }
  return false;
}

}  // namespace bm
