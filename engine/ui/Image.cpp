// Image fields, and the geometry of partly filled images.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteAsset.h"

namespace bm {

void Image::declareFields(Fields<Image>& f) {
  f.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("type", &Image::type)
      // "type" names the component itself in a scene file, so files write this one.
      .field("imageType", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect);
}

namespace {

MeshVertex vertexAt(const Rect& r, Vec2 p) {
  const float u = r.w != 0 ? (p.x - r.x) / r.w : 0;
  const float v = r.h != 0 ? 1.0f - (p.y - r.y) / r.h : 0;  // images are stored top row first
  return MeshVertex{p, {u, v}, Color{}};
}

// Where a ray from the centre at `angle` (radians, 0 = right, counter-clockwise) leaves the rectangle.
Vec2 edgePoint(const Rect& r, float angle) {
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  const float c = std::cos(angle), s = std::sin(angle);
  const float tx = std::fabs(c) > 1e-6f ? hw / std::fabs(c) : INFINITY;
  const float ty = std::fabs(s) > 1e-6f ? hh / std::fabs(s) : INFINITY;
  const float t = std::min(tx, ty);
  return {r.x + hw + c * t, r.y + hh + s * t};
}

}  // namespace

std::vector<MeshVertex> radialFillFan(const Rect& r, float amount, bool clockwise) {
  std::vector<MeshVertex> out;
  amount = clamp01(amount);
  if (amount <= 0 || r.w <= 0 || r.h <= 0) return out;
  constexpr int kStepsPerTurn = 64;
  const float turn = 2 * kPi;
  const float sweep = amount * turn;
  const float dir = clockwise ? -1.0f : 1.0f;
  const float start = kPi / 2;  // top centre
  const int steps = std::max(1, static_cast<int>(std::ceil(amount * kStepsPerTurn - 1e-4f)));
  // Corner angles, so the fan hugs the corners instead of cutting them off.
  const float ca = std::atan2(r.h, r.w);
  const float corners[4] = {ca, kPi - ca, kPi + ca, turn - ca};
  // Distance swept (0..sweep) at which each corner is reached.
  std::vector<float> cornerAt;
  for (float c : corners) {
    float d = clockwise ? start - c : c - start;
    d = std::fmod(d, turn);
    if (d < 0) d += turn;
    if (d > 1e-4f && d < sweep - 1e-4f) cornerAt.push_back(d);
  }
  std::sort(cornerAt.begin(), cornerAt.end());
  out.push_back(vertexAt(r, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
  size_t nextCorner = 0;
  const float step = sweep / static_cast<float>(steps);
  for (int i = 0; i <= steps; ++i) {
    const float d = i == steps ? sweep : step * static_cast<float>(i);
    while (nextCorner < cornerAt.size() && cornerAt[nextCorner] < d - 1e-4f) {
      out.push_back(vertexAt(r, edgePoint(r, start + dir * cornerAt[nextCorner])));
      ++nextCorner;
    }
    if (nextCorner < cornerAt.size() && std::fabs(cornerAt[nextCorner] - d) <= 1e-4f) ++nextCorner;  // on it already
    out.push_back(vertexAt(r, edgePoint(r, start + dir * d)));
  }
  return out;
}

Mesh linearFillQuad(const Rect& r, float amount, bool vertical, Color c) {
  Mesh m;
  amount = clamp01(amount);
  if (amount <= 0) return m;
  const Rect f = vertical ? Rect{r.x, r.y, r.w, r.h * amount} : Rect{r.x, r.y, r.w * amount, r.h};
  const Vec2 corners[4] = {{f.x, f.y}, {f.x + f.w, f.y}, {f.x + f.w, f.y + f.h}, {f.x, f.y + f.h}};
  Vec2 uvs[4];
  for (int i = 0; i < 4; ++i) uvs[i] = vertexAt(r, corners[i]).uv;
  m.addQuad(corners, uvs, c);
  return m;
}

}  // namespace bm
