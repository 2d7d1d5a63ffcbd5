// Small value types for the world: vectors, quaternions, colours, boxes and a 4x4 matrix.
// Angles at the API are in degrees, as scene files and game code write them.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace bm {

// Supplies the float value types that carry positions, rotations, colours and boxes. Rotations are
// held as quaternions: euler() builds them from degrees, eulerAngles() turns them back, and
// rotate(), slerp() and Mat4::trs() work on them directly. Mat4 joins translation, rotation and
// scale into one matrix that multiplies column vectors, so in a product the right-hand factor acts
// first. rotate() and trs() do not normalise, so they need unit quaternions.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
};

// t is not limited to 0..1: lerp(0, 10, 1.5) gives 15.
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Expects lo <= hi. With crossed limits the answer depends on v: clamp(0, 5, 3) gives 5, while
// clampHighWins gives 3. A NaN fails both tests and passes through.
inline constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// The lower limit first, then the upper: where the limits cross (a view wider than the room
// it pans over), the value pins to the upper one.
inline constexpr float clampHighWins(float v, float lo, float hi) { return v < lo ? (lo > hi ? hi : lo) : (v > hi ? hi : v); }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;
  static constexpr Quat identity() { return {}; }

  // Euler angles in degrees, applied z first, then x, then y (the usual order for a
  // 2D world seen down the z axis: z is the in-screen spin).
  static Quat euler(float xDeg, float yDeg, float zDeg) {
    // Half angles, because rotate() applies the quaternion on both sides of the vector. For zDeg =
    // 90, hz is 45 degrees and qz is about (0, 0, 0.707, 0.707).
    const float hx = xDeg * kDegToRad * 0.5f, hy = yDeg * kDegToRad * 0.5f, hz = zDeg * kDegToRad * 0.5f;
    const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
  }
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }

  // Inverse of euler(): angles in [0, 360).
  Vec3 eulerAngles() const {
    // Rotation matrix entries for the y*x*z order.
    const float sx = 2.0f * (w * x - y * z);
    float ax, ay, az;
    // sx is the sine of the x angle, so this branch starts about a quarter of a degree from
    // straight up or down. It also keeps a value rounded past 1 away from asin, which would return
    // NaN.
    if (std::fabs(sx) >= 0.99999f) {  // gimbal lock: fold z into y
      ax = std::copysign(kPi / 2, sx);
      // Here y and z turn about the same axis and only their combination can be recovered:
      // euler(90, 30, 10) comes back as about (90, 20, 0), the same rotation.
      ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
      az = 0;
    } else {
      ax = std::asin(sx);
      ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
      az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    // fmod keeps the sign, so -90 becomes 270. Rounding noise such as -0.0001 would land just
    // under 360, so the last 0.0005 degrees snap to 0.
    auto wrap = [](float r) {
      float d = std::fmod(r * kRadToDeg, 360.0f);
      if (d < 0) d += 360.0f;
      if (d >= 359.9995f) d = 0;
      return d;
    };
    // The angles may differ from those given to euler() though the rotation is the same: asin
    // keeps x within 90 degrees of zero, so euler(120, 0, 0) returns about (60, 180, 180).
    return {wrap(ax), wrap(ay), wrap(az)};
  }

  // Order matters: a * b rotates by b first, then by a.
  constexpr Quat operator*(const Quat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero quaternion has no direction to keep, so it becomes identity instead of dividing by
    // zero.
    return n > 0 ? Quat{x / n, y / n, z / n, w / n} : Quat{};
  }
  // The conjugate is the inverse only at unit length, hence the normalising first.
  Quat inverse() const { return normalized().conjugate(); }
  Vec3 rotate(Vec3 v) const {
    // v' = q v q*
    const Vec3 u{x, y, z};
    const float s = w;
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    // The product q v q* multiplied out, which avoids two quaternion products. The result grows
    // with the square of the quaternion's length: (0, 0, 0, 2) would stretch v four times.
    return u * (2.0f * dot(u, v)) + v * (s * s - dot(u, u)) + cross(u, v) * (2.0f * s);
  }
  static Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations have a sine close to 0, which the weights below divide by, and
    // rounding may push d above 1, where acos gives NaN. A normalised straight blend is close
    // enough at such small angles.
    if (d > 0.9995f) {
      return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}.normalized();
    }
    const float th = std::acos(d), sn = std::sin(th);
    const float wa = std::sin((1 - t) * th) / sn, wb = std::sin(t * th) / sn;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color lerp(Color x, Color y, float t) {
    // The bm:: prefix is required: inside Color the plain name finds this member function, not the
    // float version.
    return {bm::lerp(x.r, y.r, t), bm::lerp(x.g, y.g, t), bm::lerp(x.b, y.b, t), bm::lerp(x.a, y.a, t)};
  }
  static constexpr Color white() { return {}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned world box, as a centre and half sizes.
struct Bounds {
  Vec3 center;
  Vec3 extents;
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  // Edges count as inside, and z is ignored.
  bool contains2D(Vec2 p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y;
  }
  // Both corners are read before center changes, since each depends on it. An x range of -1..1
  // given 5 becomes center 2, extent 3. A default Bounds is a point at the origin, not an empty
  // box, so set center to the first point before adding others, or the origin stays inside.
  void encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

// Column-major 4x4 matrix: m[col*4 + row].
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Each row of the initialiser below is one matrix column, and s scales whole columns, so a point
  // is scaled, then rotated, then moved. With t = (10, 0, 0), a 90 degree z turn and s = (2, 1,
  // 1), point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (10, 2, 0).
  static Mat4 trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 o;
    const float x = r.x, y = r.y, z = r.z, w = r.w;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y,
                wz = w * z;
    o.m = {(1 - 2 * (yy + zz)) * s.x, 2 * (xy + wz) * s.x,       2 * (xz - wy) * s.x,       0,
           2 * (xy - wz) * s.y,       (1 - 2 * (xx + zz)) * s.y, 2 * (yz + wx) * s.y,       0,
           2 * (xz + wy) * s.z,       2 * (yz - wx) * s.z,       (1 - 2 * (xx + yy)) * s.z, 0,
           t.x,                       t.y,                       t.z,                       1};
    return o;
  }
  Mat4 operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float s = 0;
        // Row r of this matrix times column c of b.
        for (int k = 0; k < 4; ++k) s += m[k * 4 + r] * b.m[c * 4 + k];
        o.m[c * 4 + r] = s;
      }
    return o;
  }
  // Assumes a bottom row of 0, 0, 0, 1, as trs() builds it: there is no divide by w.
  Vec3 transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Leaves out the translation, for directions and offsets; rotation and scale still apply, so the
  // length may change.
  Vec3 transformVector(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
            m[2] * p.x + m[6] * p.y + m[10] * p.z};
  }
  Vec3 translation() const { return {m[12], m[13], m[14]}; }
  // General inverse (cofactors). A degenerate matrix (a zero scale) gives identity.
  Mat4 inverse() const;
};

}  // namespace bm
