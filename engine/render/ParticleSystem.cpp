// Particle emission, simulation and quads.
#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace bm {

bool FieldCodec<ParticleSystem::Burst>::read(ParticleSystem::Burst& v, const Json& j, FieldContext& c) {
  if (!j.is_object()) return c.error("expected a burst {\"time\", \"count\", \"cycles\", \"interval\"}, got " + detail::describe(j)), false;
  // Values are gathered in a local burst and assigned only at the end, so a rejected one leaves v
  // as it was. Missing keys keep the struct's defaults: {"count": 5} means five particles at time
  // 0, once.
  ParticleSystem::Burst b;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& x = it.value();
    if (k == "time" || k == "interval") {
      if (!x.is_number() || !detail::finiteFloat(x, k == "time" ? b.time : b.interval))
        return c.error("burst " + k + ": expected a number, got " + detail::describe(x)), false;
    } else if (k == "count" || k == "cycles") {
      // The range is checked on the 64-bit value, before the narrowing to int could turn a huge
      // number into an acceptable one.
      if (!x.is_number_integer() || x.get<int64_t>() < 0 || x.get<int64_t>() > 100000)
        return c.error("burst " + k + ": expected a whole number 0..100000, got " + detail::describe(x)), false;
      (k == "count" ? b.count : b.cycles) = x.get<int>();
    } else {
      return c.error("burst: unknown key \"" + k + "\""), false;
    }
  }
  v = b;
  return true;
}

Json FieldCodec<ParticleSystem::Burst>::write(const ParticleSystem::Burst& v) {
  return Json{{"time", v.time}, {"count", v.count}, {"cycles", v.cycles}, {"interval", v.interval}};
}

void ParticleSystem::declareFields(Fields<ParticleSystem>& f) {
  f.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startDelay", &ParticleSystem::startDelay)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("speedRandomness", &ParticleSystem::speedRandomness)
      .field("startSize", &ParticleSystem::startSize)
      .field("sizeRandomness", &ParticleSystem::sizeRandomness)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("rotationRandomness", &ParticleSystem::rotationRandomness)
      .field("startColor", &ParticleSystem::startColor)
      .field("gravity", &ParticleSystem::gravity)
      .field("rateOverTime", &ParticleSystem::rateOverTime)
      .field("bursts", &ParticleSystem::bursts)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("emitAngle", &ParticleSystem::emitAngle)
      .field("emitArc", &ParticleSystem::emitArc)
      .field("emitRadius", &ParticleSystem::emitRadius)
      .field("sizeOverLifeStart", &ParticleSystem::sizeOverLifeStart)
      .field("sizeOverLifeEnd", &ParticleSystem::sizeOverLifeEnd)
      .field("alphaOverLifeStart", &ParticleSystem::alphaOverLifeStart)
      .field("alphaOverLifeEnd", &ParticleSystem::alphaOverLifeEnd)
      .field("worldSpace", &ParticleSystem::worldSpace)
      .field("randomSeed", &ParticleSystem::randomSeed)
      .field("sprite", &ParticleSystem::sprite)
      .field("sortingLayerName", &ParticleSystem::sortingLayerName)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .method("Play", &ParticleSystem::play)
      .method("Stop", &ParticleSystem::stopEmitting);
}

void ParticleSystem::onCreate() {
  if (playOnAwake) play();
}

// Rewinds the clocks and drops the fraction owed, but keeps live particles and the random state. A
// restart therefore adds to what is still flying and does not repeat the earlier random sequence.
void ParticleSystem::play() {
  playing_ = true;
  time_ = 0;
  sincePlay_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) clear();
}

void ParticleSystem::clear() { particles_.clear(); }

// Returns a value from 0 up to but not including 1. The seed is read at the first call only, so a
// later change of randomSeed has no effect on this system.
float ParticleSystem::random01() {
  if (!seeded_) {
    // splitmix64 of the seed, so nearby seeds give unrelated sequences
    uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The shifts below would turn a state of zero into zero for good; the set low bit rules that
    // out.
    rng_ = (z ^ (z >> 31)) | 1;
    seeded_ = true;
  }
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  // The top 24 bits are as many as a float holds exactly, so the result cannot round up to 1.
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::emit(int count) { spawn(count); }

void ParticleSystem::spawn(int count) {
  if (!object()) return;
  // Particles beyond the limit are dropped, not postponed: with 990 alive of 1000, a request for
  // 25 makes 10. The max covers maxParticles being lowered below the number alive.
  const int room = std::max(0, maxParticles - particleCount());
  count = std::min(count, room);
  if (count <= 0) return;
  const Mat4& m = object()->localToWorld();
  const Quat rot = object()->rotation();
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Each property draws from the same sequence, so adding, removing or reordering random01 calls
    // changes how every seed looks. With emitAngle 90 and emitArc 60 the angles run from 60 to 120
    // degrees.
    const float a = (emitAngle + (random01() - 0.5f) * emitArc) * kDegToRad;
    const Vec3 dir{std::cos(a), std::sin(a), 0};
    // Randomness only takes away: speed 2 with randomness 0.25 gives between 1.5 and 2. Lifetime
    // and size work the same way.
    const float speed = startSpeed * (1 - clamp01(speedRandomness) * random01());
    Vec3 local{};
    if (emitRadius > 0) {
      // The square root spreads the particles evenly over the circle's area; a plain random radius
      // would crowd them at the centre.
      const float r = emitRadius * std::sqrt(random01()), th = random01() * 2 * kPi;
      local = {r * std::cos(th), r * std::sin(th), 0};
    }
    if (worldSpace) {
      // The start point takes the whole transform, but the velocity only the rotation, so scaling
      // the object does not change the speed.
      p.position = m.transformPoint(local);
      p.velocity = rot.rotate(dir) * speed;
    } else {
      p.position = local;
      p.velocity = dir * speed;
    }
    // The lower limit keeps the divisions of age by lifetime in bounds and buildMesh away from
    // zero.
    p.lifetime = std::max(1e-3f, startLifetime * (1 - clamp01(lifetimeRandomness) * random01()));
    p.size = startSize * (1 - clamp01(sizeRandomness) * random01());
    p.rotation = startRotation + (random01() * 2 - 1) * rotationRandomness;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::emitOverInterval(float from, float to) {
  if (to <= from) return;
  // The fraction is carried to later calls, or low rates would never emit: 10 a second at 60
  // frames a second owes 0.17 a frame, which makes one particle about every six frames.
  rateCarry_ += std::max(0.0f, rateOverTime) * (to - from);
  const int n = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(n);
  int burstCount = 0;
  for (auto& b : bursts)
    for (int c = 0; c < b.cycles; ++c) {
      const float at = b.time + static_cast<float>(c) * b.interval;
      // The start counts and the end does not, so a burst on the border of two intervals fires
      // once. One timed at or past the end of the cycle does not fire at all.
      if (at >= from && at < to) burstCount += b.count;
    }
  spawn(n + burstCount);
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  // Existing particles age and move first; the ones born below start fresh.
  for (auto& p : particles_) {
    // Velocity changes before position, so gravity acts in the same step: from rest with gravity
    // 10 and dt 0.1, the speed becomes -1 and the particle falls 0.1.
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // Dead particles go before anything is emitted, which frees their room under maxParticles for
  // this step's new ones.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Checked after the ageing above, so that particles of a stopped system still finish their life.
  if (!playing_) return;

  float left = dt;
  if (sincePlay_ < startDelay) {
    // The delay uses up only its share of the step: with startDelay 0.5, 0.4 already waited and dt
    // 0.3, it takes 0.1 and the other 0.2 emits.
    const float wait = std::min(left, startDelay - sincePlay_);
    sincePlay_ += wait;
    left -= wait;
    if (left <= 0) return;
  }
  sincePlay_ += left;
  // A duration of zero would leave a looping system no time to use up in each pass.
  const float cycle = std::max(duration, 1e-3f);
  // A long frame may cross the end of one or more cycles.
  for (int guard = 0; left > 0 && playing_ && guard < 64; ++guard) {
    // Each pass stops at the cycle's end. With duration 1, time_ 0.9 and 0.3 left, it emits for
    // 0.9 to 1, wraps, then emits for 0 to 0.2. After 64 passes the rest of the step is dropped.
    const float end = std::min(time_ + left, cycle);
    emitOverInterval(time_, end);
    left -= end - time_;
    time_ = end;
    if (time_ >= cycle) {
      if (looping) {
        time_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
}

Bounds ParticleSystem::bounds() const {
  const Mat4& m = object()->localToWorld();
  if (particles_.empty()) return Bounds{m.translation(), Vec3{}};
  Bounds b{};
  bool first = true;
  for (auto& p : particles_) {
    const Vec3 w = worldSpace ? p.position : m.transformPoint(p.position);
    const float t = p.age / p.lifetime;
    const float h = p.size * lerp(sizeOverLifeStart, sizeOverLifeEnd, t) * 0.5f;
    for (Vec3 c : {w + Vec3{-h, -h, 0}, w + Vec3{h, h, 0}}) {
      // The first corner replaces the empty box, which would otherwise pull the world origin in.
      if (first) b = Bounds{c, Vec3{}}, first = false;
      else b.encapsulate(c);
    }
  }
  return b;
}

bool ParticleSystem::buildMesh(Mesh& out) const {
  if (particles_.empty()) return false;
  const Mat4& m = object()->localToWorld();
  // Local particles grow with the object's x scale. The absolute value matters for mirrored
  // objects, whose negative scale would make every size negative and skip the particle below.
  const float localScale = worldSpace ? 1.0f : std::fabs(object()->lossyScale().x);
  // The sprite keeps its shape inside the particle's square.
  float ax = 1, ay = 1;
  if (sprite && sprite->width > 0 && sprite->height > 0) {
    // The longer side fills the square and the other shrinks: a 200 by 100 sprite gets ax 1 and ay
    // 0.5.
    if (sprite->width >= sprite->height) ay = static_cast<float>(sprite->height) / static_cast<float>(sprite->width);
    else ax = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  }
  // The bottom corners have v = 1 because v counts from the top of the image.
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (auto& p : particles_) {
    const float t = clamp01(p.age / p.lifetime);
    const float s = p.size * lerp(sizeOverLifeStart, sizeOverLifeEnd, t) * localScale * 0.5f;
    if (s <= 0) continue;
    Color c = p.color;
    c.a *= clamp01(lerp(alphaOverLifeStart, alphaOverLifeEnd, t));
    const Vec2 centre = (worldSpace ? p.position : m.transformPoint(p.position)).xy();
    const float r = p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    // Half the quad's width and height as vectors turned by the rotation. Adding and subtracting
    // them gives the corners in the order addQuad expects, from bottom-left anticlockwise.
    const Vec2 ex{cs * s * ax, sn * s * ax}, ey{-sn * s * ay, cs * s * ay};
    const Vec2 corners[4] = {centre - ex - ey, centre + ex - ey, centre + ex + ey, centre - ex + ey};
    out.addQuad(corners, uvs, c);
  }
  return !out.vertices.empty();
}

}  // namespace bm
