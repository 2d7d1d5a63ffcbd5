// A polyline drawn as triangles: positions, a colour gradient and a width from the
// first point to the last (both follow the distance along the line). Used for strings,
// ropes and traced paths.
#pragma once
#include <vector>

#include "engine/core/Fields.h"
#include "engine/render/Drawable.h"

namespace bm {

class LineRenderer : public Drawable {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's own units
  bool loop = false;          // joins the last point back to the first
  Color startColor;
  Color endColor;
  float startWidth = 0.1f;    // world units
  float endWidth = 0.1f;

  static void declareFields(Fields<LineRenderer>& f);

  int positionCount() const { return static_cast<int>(positions.size()); }
  void setPositions(std::vector<Vec3> p) { positions = std::move(p); }
  void setPosition(int i, Vec3 p);  // ignored out of range

  // Positions in world units, loop not repeated.
  std::vector<Vec2> worldPoints() const;
  Bounds bounds() const override;
  // Two vertices per point (left then right of the direction of travel), mitred at
  // corners; the mitre of a sharp corner is clamped to twice the half width so a spike
  // never shoots out.
  bool buildMesh(Mesh& out) const override;
};

}  // namespace bm
