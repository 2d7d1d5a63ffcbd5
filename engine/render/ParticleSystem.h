// Particle effects (sparkles, dust, bubbles): particles are emitted at a rate and in
// bursts, fly with a start speed under gravity, and change size and alpha linearly over
// their life. Simulated by the Renderer in Phase::Animation in scaled game time (a time
// scale of 0 freezes them) and drawn as sprite quads. Each system has its own seeded
// random source, so a replayed run looks the same.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Fields.h"
#include "engine/render/Drawable.h"

namespace bm {

class ParticleSystem : public Drawable {
 public:
  // `count` particles at `time` seconds into each cycle of the duration, repeated
  // `cycles` times `interval` seconds apart.
  struct Burst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
    bool operator==(const Burst&) const = default;
  };
  struct Particle {
    Vec3 position;   // in the simulation space (world, or the object's own units)
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;  // degrees
    Color color;
  };

  // ---- settings (all in scene files) ----
  float duration = 1;          // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0;
  float startLifetime = 1;     // seconds; each particle gets lifetime * (1 - lifetimeRandomness * r)
  float lifetimeRandomness = 0;
  float startSpeed = 2;        // world units per second
  float speedRandomness = 0;   // 0..1: fraction of the speed taken off at random
  float startSize = 0.2f;      // world units (the sprite is fitted into this square)
  float sizeRandomness = 0;
  float startRotation = 0;     // degrees; rotationRandomness adds up to that many either way
  float rotationRandomness = 0;
  Color startColor;
  float gravity = 0;           // world units per second squared, pulling down (negative lifts)
  float rateOverTime = 10;     // particles per second while emitting
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  float emitAngle = 90;        // direction of travel in degrees (90 = up), in the object's frame
  float emitArc = 360;         // spread around emitAngle in degrees (360 = every way)
  float emitRadius = 0;        // particles start within this circle around the object
  float sizeOverLifeStart = 1; // size multiplier at birth and at death, linear between
  float sizeOverLifeEnd = 1;
  float alphaOverLifeStart = 1;
  float alphaOverLifeEnd = 0;
  bool worldSpace = true;      // particles stay where they were born when the object moves
  int randomSeed = 1;
  Sprite sprite;               // none: a soft round dot

  static void declareFields(Fields<ParticleSystem>& f);

  // ---- control ----
  void play();   // starts (or restarts) emission from the beginning of the duration
  // Stops emitting; live particles finish their life unless clearParticles.
  void stop(bool clearParticles = false);
  void clear();
  void emit(int count);
  // Emitting: between play() and stop(), or until the duration ends when not looping.
  bool isPlaying() const { return playing_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }  // seconds into the current cycle

  // Advances by dt seconds (the Renderer calls it with the scaled frame time).
  void simulate(float dt);
  void advance(float dt) override { simulate(dt); }
  bool advances() const override { return true; }
  // For content (animation events, buttons): "Play" and "Stop" (stops emitting).
  void stopEmitting() { stop(false); }

  void onCreate() override;

  Bounds bounds() const override;
  bool buildMesh(Mesh& out) const override;
  const SpriteAsset* textureSprite() const override { return sprite.get(); }
  bool wantsDotTexture() const override { return !sprite; }

 private:
  void spawn(int count);
  float random01();
  void emitOverInterval(float from, float to);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;          // within the cycle, after the start delay
  float sincePlay_ = 0;     // read against startDelay, so it may be set after play()
  float rateCarry_ = 0;     // fractional particles owed by the rate
  uint64_t rng_ = 1;
  bool seeded_ = false;
};

// Bursts in scene files: {"time": 0, "count": 10, "cycles": 1, "interval": 0.1}.
template <>
struct FieldCodec<ParticleSystem::Burst> {
  static std::string kind() { return "burst"; }
  static bool read(ParticleSystem::Burst& v, const Json& j, FieldContext& c);
  static Json write(const ParticleSystem::Burst& v);
};

}  // namespace bm
