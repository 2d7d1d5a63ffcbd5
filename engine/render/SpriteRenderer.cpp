// Sprite rectangles, bounds and quads (simple and 9-slice).
#include "engine/render/SpriteRenderer.h"

namespace bm {

namespace {
// Needs at least one point, since pts[0] seeds both corners. The result is a centre and half
// sizes: x from 2 to 6 gives centre 4 and extent 2.
Bounds boxOf(const Vec3* pts, int n) {
  Vec3 lo = pts[0], hi = pts[0];
  for (int i = 1; i < n; ++i) {
    lo = {std::min(lo.x, pts[i].x), std::min(lo.y, pts[i].y), std::min(lo.z, pts[i].z)};
    hi = {std::max(hi.x, pts[i].x), std::max(hi.y, pts[i].y), std::max(hi.z, pts[i].z)};
  }
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}
}  // namespace

void SpriteRenderer::declareFields(Fields<SpriteRenderer>& f) {
  f.field("sprite", &SpriteRenderer::sprite)
      .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("drawMode", &SpriteRenderer::drawMode)
      .field("size", &SpriteRenderer::size)
      // A room remembers how its pictures were left: a patch dug, a door open, an item re-layered,
      // a glass filled (the juice is a sliced picture whose height is the amount). Not their
      // colours: those are what ambient animations play with, and they start again at rest.
      .keep({"sprite", "sortingLayerName", "sortingOrder", "flipX", "size"});
}

// The rectangle around the pivot in the object's own space, flip included; false without a sprite,
// leaving mn and mx untouched.
bool SpriteRenderer::localRect(Vec2& mn, Vec2& mx) const {
  if (!sprite) return false;
  const Vec2 own = sprite->worldSize();
  Vec2 sz = own;
  // Each axis falls back on its own: size (3, 0) means 3 wide and the sprite's own height. Simple
  // mode ignores size.
  if (drawMode == DrawMode::Sliced) sz = {size.x > 0 ? size.x : own.x, size.y > 0 ? size.y : own.y};
  // The pivot is a fraction of the size and lands on the origin. A 4 x 2 sprite with pivot (0.5,
  // 0) spans x from -2 to 2 and y from 0 to 2.
  mn = {-sprite->pivot.x * sz.x, -sprite->pivot.y * sz.y};
  mx = {(1 - sprite->pivot.x) * sz.x, (1 - sprite->pivot.y) * sz.y};
  // Negating swaps the ends, so they are exchanged to keep mn.x <= mx.x: -1 to 3 becomes -3 to 1.
  if (flipX) {
    const float a = -mx.x, b = -mn.x;
    mn.x = a;
    mx.x = b;
  }
  return true;
}

Bounds SpriteRenderer::localBounds() const {
  Vec2 mn, mx;
  if (!localRect(mn, mx)) return Bounds{};
  return Bounds{Vec3{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f, 0}, Vec3{(mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f, 0}};
}

// Unlike localBounds, tells a missing sprite apart from an empty box.
bool SpriteRenderer::drawnLocalBounds(Bounds& out) const {
  if (!sprite) return false;
  out = localBounds();
  return true;
}

// The upright world box around the four transformed corners, so a rotated sprite gets a box larger
// than itself. Without a sprite it is a point at the object's position.
Bounds SpriteRenderer::bounds() const {
  const Mat4& m = object()->localToWorld();
  Vec2 mn, mx;
  if (!localRect(mn, mx)) return Bounds{m.translation(), Vec3{}};
  const Vec3 c[4] = {m.transformPoint({mn.x, mn.y, 0}), m.transformPoint({mx.x, mn.y, 0}),
                     m.transformPoint({mx.x, mx.y, 0}), m.transformPoint({mn.x, mx.y, 0})};
  return boxOf(c, 4);
}

// Appends to out without clearing it. Returning false keeps the drawable out of the frame, and the
// size check also protects the divisions by W and H below.
bool SpriteRenderer::buildMesh(Mesh& out) const {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return false;
  const Mat4& m = object()->localToWorld();
  // The unmirrored rectangle; flipX negates x afterwards, so the image mirrors about the
  // pivot and the texture coordinates stay as they are.
  const bool wasFlipped = flipX;
  Vec2 mn, mx;
  {
    const Vec2 own = sprite->worldSize();
    Vec2 sz = own;
    if (drawMode == DrawMode::Sliced) sz = {size.x > 0 ? size.x : own.x, size.y > 0 ? size.y : own.y};
    mn = {-sprite->pivot.x * sz.x, -sprite->pivot.y * sz.y};
    mx = {(1 - sprite->pivot.x) * sz.x, (1 - sprite->pivot.y) * sz.y};
  }
  // Flips in local space, before the object's transform, so the mirror axis turns with the object.
  // Depth is dropped, since draw order comes from the sort key.
  auto world = [&](float x, float y) {
    const Vec3 p = m.transformPoint({wasFlipped ? -x : x, y, 0});
    return Vec2{p.x, p.y};
  };

  if (drawMode == DrawMode::Simple) {
    const Vec2 corners[4] = {world(mn.x, mn.y), world(mx.x, mn.y), world(mx.x, mx.y), world(mn.x, mx.y)};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    out.addQuad(corners, uvs, color);
    return true;
  }

  // Sliced: corners keep their size, edges stretch one way, the middle both. When the
  // drawn size is smaller than the two borders, both shrink in proportion.
  const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
  // Borders are picture pixels; dividing by ppu gives world units, so 20 pixels at 100 per unit
  // become 0.2.
  float l = sprite->border[0] / ppu, b = sprite->border[1] / ppu, r = sprite->border[2] / ppu,
        t = sprite->border[3] / ppu;
  const float w = mx.x - mn.x, h = mx.y - mn.y;
  // With w = 0.3, l = 0.2 and r = 0.4, k is 0.5: the borders become 0.1 and 0.2 and the middle
  // column vanishes instead of folding over.
  if (l + r > w && l + r > 0) {
    const float k = w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > h && b + t > 0) {
    const float k = h / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {mn.x, mn.x + l, mx.x - r, mx.x};
  const float ys[4] = {mn.y, mn.y + b, mx.y - t, mx.y};
  const float W = static_cast<float>(sprite->width), H = static_cast<float>(sprite->height);
  // Cut at the full pixel borders even when l and r have shrunk, so the corners are squeezed and
  // not cropped.
  const float us[4] = {0, sprite->border[0] / W, 1 - sprite->border[2] / W, 1};
  const float vs[4] = {1, 1 - sprite->border[1] / H, sprite->border[3] / H, 0};
  // Indices count from the vertices already in out, so the grid also works when the mesh is not
  // empty.
  const int base = static_cast<int>(out.vertices.size());
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      out.vertices.push_back(MeshVertex{world(xs[col], ys[row]), Vec2{us[col], vs[row]}, color});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Lower left vertex of the cell: for row 1, col 2 it is base + 6, joined with + 7, + 11 and
      // + 10.
      const int a = base + row * 4 + col;
      out.addQuadIndices(a, a + 1, a + 5, a + 4);
    }
  return true;
}

}  // namespace bm
