// Polyline geometry: a strip two vertices wide, mitred at corners.
#include "engine/render/LineRenderer.h"

namespace bm {

void LineRenderer::declareFields(Fields<LineRenderer>& f) {
  f.field("positions", &LineRenderer::positions)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("loop", &LineRenderer::loop)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("sortingLayerName", &LineRenderer::sortingLayerName)
      .field("sortingOrder", &LineRenderer::sortingOrder);
}

void LineRenderer::setPosition(int i, Vec3 p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

std::vector<Vec2> LineRenderer::worldPoints() const {
  std::vector<Vec2> out;
  out.reserve(positions.size());
  if (useWorldSpace) {
    for (auto& p : positions) out.push_back(p.xy());
  } else {
    const Mat4& m = object()->localToWorld();
    for (auto& p : positions) out.push_back(m.transformPoint(p).xy());
  }
  return out;
}

Bounds LineRenderer::bounds() const {
  const auto pts = worldPoints();
  if (pts.empty()) return Bounds{object()->position(), Vec3{}};
  // The box starts at the first point, not at a default box, so that the world origin is not drawn
  // into it. Depth comes from the object, as worldPoints drops z.
  Bounds b{Vec3{pts[0].x, pts[0].y, object()->position().z}, Vec3{}};
  for (auto& p : pts) b.encapsulate(Vec3{p.x, p.y, b.center.z});
  const float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  b.extents = b.extents + Vec3{pad, pad, 0};
  return b;
}

namespace {
Vec2 normalized(Vec2 v) {
  const float n = v.length();
  // A vector too short to have a direction gives zero instead of a division by almost nothing;
  // buildMesh relies on this to notice a line that doubles back.
  return n > 1e-9f ? Vec2{v.x / n, v.y / n} : Vec2{};
}
// A quarter turn anticlockwise with y up: travel along (1, 0) gives (0, 1), the left side.
Vec2 perp(Vec2 d) { return {-d.y, d.x}; }
}  // namespace

bool LineRenderer::buildMesh(Mesh& out) const {
  std::vector<Vec2> raw = worldPoints();
  // Repeated points would give no direction; they add nothing to the drawing.
  std::vector<Vec2> pts;
  // One extra place for the first point, which a closed line repeats at its end.
  pts.reserve(raw.size() + 1);
  for (auto& p : raw)
    if (pts.empty() || (p - pts.back()).length() > 1e-6f) pts.push_back(p);
  // With fewer than three points left after the filter, loop is ignored and the line is drawn
  // open.
  const bool closed = loop && pts.size() >= 3;
  // A list that already ends where it began would otherwise get a closing segment of no length
  // once the first point is appended below.
  if (closed && (pts.front() - pts.back()).length() <= 1e-6f) pts.pop_back();
  if (pts.size() < 2) return false;
  if (closed) pts.push_back(pts.front());
  const size_t n = pts.size();

  std::vector<float> along(n, 0);
  // Distance from the start, so colour and width follow length and not point count. Points (0,0),
  // (1,0), (1,3) give 0, 1, 4, and the middle one gets t = 0.25.
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).length();
  const float total = along[n - 1];

  // out may already hold vertices, so the indices written below are offset by their number.
  const int base = static_cast<int>(out.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    const float t = total > 0 ? along[i] / total : 0;
    const float half = lerp(startWidth, endWidth, t) * 0.5f;
    const Color c = Color::lerp(startColor, endColor, t);
    // Directions of the segments before and after this point (wrapping when closed).
    Vec2 dIn, dOut;
    // In a closed line the last point is a copy of the first, so the one before the seam is n - 2.
    // Both copies then get the same mitre direction.
    if (i > 0) dIn = normalized(pts[i] - pts[i - 1]);
    else if (closed) dIn = normalized(pts[n - 1] - pts[n - 2]);
    if (i + 1 < n) dOut = normalized(pts[i + 1] - pts[i]);
    else if (closed) dOut = normalized(pts[1] - pts[0]);
    // An open end has one segment only; using it for both directions cuts the end square.
    if (i == 0 && !closed) dIn = dOut;
    if (i + 1 == n && !closed) dOut = dIn;
    const Vec2 nIn = perp(dIn), nOut = perp(dOut);
    Vec2 miter = normalized(nIn + nOut);
    // Cosine of half the turn. Dividing by it lengthens the mitre so the strip keeps its width
    // through the corner: at a right angle it is about 0.707, so a half width of 0.05 reaches
    // 0.071.
    float cosHalf = miter.x * nIn.x + miter.y * nIn.y;
    if (miter.length() < 0.5f) {  // the line doubles back on itself
      miter = nIn;
      cosHalf = 1;
    }
    // Mitres of sharp corners are clamped to twice the half width.
    const float len = half / std::max(cosHalf, 0.5f);
    const Vec2 left = pts[i] + miter * len, right = pts[i] - miter * len;
    out.vertices.push_back(MeshVertex{left, Vec2{0, 0}, c});
    out.vertices.push_back(MeshVertex{right, Vec2{0, 1}, c});
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices a (left) and a + 1 (right), and the next point a + 2 and a + 3. The
    // two triangles share the edge from a + 1 to a + 2.
    const int a = base + static_cast<int>(2 * i);
    for (int k : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) out.indices.push_back(k);
  }
  return true;
}

}  // namespace bm
