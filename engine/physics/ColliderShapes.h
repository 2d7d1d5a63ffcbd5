// The Box2D side of a collider, private to the engine's physics files (game code never
// sees Box2D). A collider's world shape is kept as convex Box2D shapes in a body frame at
// the object's world position and z angle; the object's scale (and any mirroring or skew
// from its parents) is baked into the vertices, so a pure move or turn only updates the
// frame and the vertices are rebuilt only when the scale or the fields change.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace bm {

struct ColliderShapes {
  // What the shapes were built from.
  uint64_t transformVersion = 0;  // 0: never built (or forced to rebuild)
  float linear[4] = {1, 0, 0, 1};  // scale part baked into the vertices (row major 2x2)
  std::vector<Vec2> outline;       // local outline the shapes came from, offset included
  float radius = 0;
  bool trigger = false;
  // The public fields as they were at the last build, for the once-a-frame look at fields
  // written directly: comparing these is far cheaper than rebuilding the outline.
  Vec2 builtOffset;
  Vec2 builtSize;
  float builtRadius = 0;
  std::vector<Vec2> builtPoints;

  // The world shape.
  b2Transform xf;
  float z = 0;  // world z of the object (the pointer picks the lowest)
  std::vector<b2PolygonShape> polygons;
  b2CircleShape circle;
  bool hasCircle = false;
  b2AABB aabb;  // tight world box; meaningless when empty()
  Vec2 origin;  // world position of the offset point, for an empty shape's bounds
  float basis[4] = {1, 0, 0, 1};  // the world matrix's x and y axes (2D) the shapes were built for
  bool isBox = false;  // the shape is exactly its box (one unturned axis-aligned rectangle)

  std::vector<Vec2> scratch;  // reused by the change check, no allocation per sync

  ColliderShapes() { xf.SetIdentity(); }
  bool empty() const { return polygons.empty() && !hasCircle; }
  int count() const { return static_cast<int>(polygons.size()) + (hasCircle ? 1 : 0); }
  const b2Shape* shape(int i) const {
    return i < static_cast<int>(polygons.size()) ? static_cast<const b2Shape*>(&polygons[i]) : &circle;
  }
  void computeBox() {
    if (empty()) return;
    shape(0)->ComputeAABB(&aabb, xf, 0);
    for (int i = 1; i < count(); ++i) {
      b2AABB box;
      shape(i)->ComputeAABB(&box, xf, 0);
      aabb.Combine(box);
    }
  }
};

// Cuts a simple polygon (either winding) into convex pieces of at most
// b2_maxPolygonVertices each, counter-clockwise. Degenerate input gives no pieces; a
// self-crossing outline falls back to its convex hull.
void convexPieces(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& out);

// Fills a Box2D polygon from a convex counter-clockwise outline without welding or
// reordering (b2PolygonShape::Set would silently turn tiny shapes into a unit box).
bool makePolygon(const std::vector<Vec2>& ccw, b2PolygonShape& out);

}  // namespace bm
