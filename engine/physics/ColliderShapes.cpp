// Turning collider outlines into convex Box2D polygons: cleaning, ear clipping of concave
// outlines, merging the triangles back into as few convex pieces as Box2D allows.
#include "engine/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float cross3(Vec2 o, Vec2 a, Vec2 b) { return cross(a - o, b - o); }
float lengthSq(Vec2 v) { return v.x * v.x + v.y * v.y; }

// Turn at b, scaled to be independent of the edge lengths: > 0 left, < 0 right, ~0 straight.
float turn(Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e1 = b - a, e2 = c - b;
  const float l = std::sqrt(lengthSq(e1) * lengthSq(e2));
  return l > 0 ? cross(e1, e2) / l : 0;
}
constexpr float kStraight = 1e-6f;

// Drops repeated points (closer than `near`) and points on a straight line between
// their neighbours.
void clean(std::vector<Vec2>& p, float near = 0) {
  const float nearSq = std::max(near * near, 1e-14f);
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      if (lengthSq(b - a) < nearSq || std::fabs(turn(a, b, c)) < kStraight) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        --i;
      }
    }
  }
  if (p.size() < 3) p.clear();
}

float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

bool isConvex(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i)
    if (turn(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -kStraight) return false;
  return true;
}

// Splits a convex counter-clockwise outline into fans Box2D can hold.
void fanPieces(const std::vector<Vec2>& p, std::vector<std::vector<Vec2>>& out) {
  const size_t n = p.size();
  if (n <= static_cast<size_t>(b2_maxPolygonVertices)) {
    out.push_back(p);
    return;
  }
  const size_t step = b2_maxPolygonVertices - 2;
  for (size_t s = 1; s + 1 < n; s += step) {
    std::vector<Vec2> piece{p[0]};
    for (size_t i = s; i <= std::min(s + step, n - 1); ++i) piece.push_back(p[i]);
    if (piece.size() >= 3) out.push_back(std::move(piece));
  }
}

void convexHull(std::vector<Vec2> p, std::vector<Vec2>& hull) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  hull.clear();
  if (p.size() < 3) return;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross3(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross3(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 0 ? k - 1 : 0);
  hull = std::move(h);
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple outline. False when no ear is found (the
// outline crosses itself).
bool triangulate(const std::vector<Vec2>& p, std::vector<std::vector<Vec2>>& tris) {
  std::vector<size_t> v(p.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = i;
  while (v.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < v.size(); ++i) {
      const size_t ia = v[(i + v.size() - 1) % v.size()], ib = v[i], ic = v[(i + 1) % v.size()];
      const Vec2 a = p[ia], b = p[ib], c = p[ic];
      if (turn(a, b, c) <= kStraight) continue;  // reflex or straight: not an ear
      bool blocked = false;
      for (size_t j : v) {
        if (j == ia || j == ib || j == ic) continue;
        if (p[j] == a || p[j] == b || p[j] == c) continue;
        if (insideTriangle(p[j], a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      tris.push_back({a, b, c});
      v.erase(v.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  if (turn(p[v[0]], p[v[1]], p[v[2]]) > kStraight) tris.push_back({p[v[0]], p[v[1]], p[v[2]]});
  return true;
}

// Joins two counter-clockwise pieces across an edge they share (a->b in x, b->a in y).
bool tryMerge(const std::vector<Vec2>& x, const std::vector<Vec2>& y, std::vector<Vec2>& merged) {
  for (size_t i = 0; i < x.size(); ++i) {
    const Vec2 a = x[i], b = x[(i + 1) % x.size()];
    for (size_t j = 0; j < y.size(); ++j) {
      if (!(y[j] == b && y[(j + 1) % y.size()] == a)) continue;
      merged.clear();
      // x from b round to a, then y's vertices strictly between a and b.
      for (size_t k = 0; k < x.size(); ++k) merged.push_back(x[(i + 1 + k) % x.size()]);
      for (size_t k = 2; k < y.size(); ++k) merged.push_back(y[(j + k) % y.size()]);
      clean(merged);
      return merged.size() >= 3 && merged.size() <= static_cast<size_t>(b2_maxPolygonVertices) && isConvex(merged);
    }
  }
  return false;
}

}  // namespace

void convexPieces(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& out) {
  out.clear();
  if (outline.size() < 3) return;
  // Tolerances follow the shape's size: a box seen edge on (a quarter turn about y) comes
  // out a millionth as wide as it is long, give or take rounding, and must count as nothing
  // whichever way the rounding went.
  Vec2 lo = outline[0], hi = outline[0];
  for (Vec2 v : outline) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  const float span = (hi - lo).length();
  std::vector<Vec2> p = outline;
  clean(p, span * 1e-5f);
  if (p.size() < 3) return;
  const float area = signedArea(p);
  if (!(std::fabs(area) > span * span * 1e-5f)) return;
  if (area < 0) std::reverse(p.begin(), p.end());
  if (isConvex(p)) {
    fanPieces(p, out);
    return;
  }
  std::vector<std::vector<Vec2>> pieces;
  if (!triangulate(p, pieces)) {
    std::vector<Vec2> hull;
    convexHull(p, hull);
    clean(hull);
    if (hull.size() >= 3) fanPieces(hull, out);
    return;
  }
  // Greedy merging keeps the piece count (and so the per-query work) low.
  std::vector<Vec2> merged;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < pieces.size() && !again; ++i)
      for (size_t j = i + 1; j < pieces.size() && !again; ++j)
        if (tryMerge(pieces[i], pieces[j], merged)) {
          pieces[i] = merged;
          pieces.erase(pieces.begin() + static_cast<long>(j));
          again = true;
        }
  }
  out = std::move(pieces);
}

bool makePolygon(const std::vector<Vec2>& ccw, b2PolygonShape& out) {
  const int n = static_cast<int>(ccw.size());
  if (n < 3 || n > b2_maxPolygonVertices) return false;
  b2Vec2 c(0, 0);
  float area = 0;
  const b2Vec2 ref(ccw[0].x, ccw[0].y);
  for (int i = 0; i < n; ++i) {
    const Vec2 a = ccw[i], b = ccw[(i + 1) % n];
    const Vec2 e = b - a;
    const float len = e.length();
    if (!(len > 1e-7f)) return false;
    out.m_vertices[i].Set(a.x, a.y);
    out.m_normals[i].Set(e.y / len, -e.x / len);
    // Centroid by triangles fanned from the first vertex (kept near the shape for precision).
    const b2Vec2 e1(a.x - ref.x, a.y - ref.y), e2(b.x - ref.x, b.y - ref.y);
    const float t = 0.5f * b2Cross(e1, e2);
    area += t;
    c += (t / 3.0f) * (e1 + e2);
  }
  if (!(area > 0)) return false;
  out.m_count = n;
  out.m_centroid = ref + (1.0f / area) * c;
  out.m_radius = 0;  // exact shapes: no contact skin
  return true;
}

}  // namespace bm
