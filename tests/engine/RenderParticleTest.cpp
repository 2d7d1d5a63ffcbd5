// Particle effects: bursts, rate, lifetime, duration and looping, limits, the look over
// a particle's life, and reading bursts from scene files.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace bm;

namespace {

class RenderParticleTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
  ParticleSystem* make() {
    auto* ps = w.createObject("sparkles")->addComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startLifetime = 1;
    ps->duration = 2;
    ps->looping = false;
    return ps;
  }
  // Steps of 0.1 s through the engine, as the game runs them.
  void run(int steps) {
    for (int i = 0; i < steps; ++i) Engine::get().frame(0.1f);
  }
  World& w = Engine::get().world();
};

TEST_F(RenderParticleTest, BurstsComeAtTheirTimesAndParticlesDieAfterTheirLifetime) {
  ParticleSystem* ps = make();
  ps->bursts = {{0, 10, 1, 0.1f}, {0.55f, 5, 1, 0.1f}};
  ASSERT_TRUE(ps->isPlaying());  // played on creation
  run(1);
  EXPECT_EQ(ps->particleCount(), 10);
  run(5);  // t = 0.6
  EXPECT_EQ(ps->particleCount(), 15);
  run(7);  // t = 1.3: the first ten lived their second
  EXPECT_EQ(ps->particleCount(), 5);
  run(5);  // t = 1.8
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  run(3);  // t = 2.1: the duration is over and it does not loop
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isAlive());
  run(30);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticleTest, LoopingRepeatsBurstsAndCyclesSpaceThem) {
  ParticleSystem* ps = make();
  ps->looping = true;
  ps->duration = 1;
  ps->startLifetime = 10;
  ps->bursts = {{0.05f, 2, 3, 0.2f}};  // at 0.05, 0.25 and 0.45 of every second
  run(5);  // t = 0.5
  EXPECT_EQ(ps->particleCount(), 6);
  run(10);  // t = 1.5
  EXPECT_EQ(ps->particleCount(), 12);
  // A long frame crossing a cycle end still fires what it passed.
  ps->clear();
  ps->play();
  ps->simulate(1.3f);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(RenderParticleTest, RateDelayLimitAndStop) {
  ParticleSystem* ps = make();
  ps->rateOverTime = 20;
  ps->startLifetime = 100;
  ps->duration = 100;
  ps->startDelay = 0.5f;  // set after creation: still counts
  run(5);
  EXPECT_EQ(ps->particleCount(), 0);
  run(10);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  ps->maxParticles = 25;
  run(10);
  EXPECT_EQ(ps->particleCount(), 25);
  // Stopping ends emission; the living ones stay unless cleared.
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isAlive());
  ps->maxParticles = 1000;
  run(5);
  EXPECT_EQ(ps->particleCount(), 25);
  ps->stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticleTest, ScaledTimeDrivesThemAndZeroFreezesThem) {
  ParticleSystem* ps = make();
  ps->bursts = {{0, 4, 1, 0.1f}};
  run(1);
  ASSERT_EQ(ps->particleCount(), 4);
  gameTime().setTimeScale(0);
  run(50);
  EXPECT_EQ(ps->particleCount(), 4);
  gameTime().setTimeScale(2);
  run(6);  // 1.2 s of game time
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticleTest, MotionAndTheLookOverLife) {
  ParticleSystem* ps = make();
  ps->object()->setLocalPosition({3, 1, 0});
  ps->playOnAwake = false;
  ps->stop();
  ps->startSpeed = 2;
  ps->emitAngle = 0;  // to the right
  ps->emitArc = 0;
  ps->gravity = 4;
  ps->startSize = 1;
  ps->sizeOverLifeStart = 1;
  ps->sizeOverLifeEnd = 0;
  ps->alphaOverLifeStart = 1;
  ps->alphaOverLifeEnd = 0;
  ps->startColor = Color{1, 0.5f, 0, 0.8f};
  ps->emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_EQ(ps->particles()[0].position, (Vec3{3, 1, 0}));
  // Moving the emitter does not drag world-space particles along.
  ps->object()->setLocalPosition({100, 0, 0});
  ps->simulate(0.5f);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 4, 1e-5f);
  EXPECT_NEAR(p.velocity.y, -2, 1e-5f);
  EXPECT_LT(p.position.y, 1);
  Mesh m;
  ASSERT_TRUE(ps->buildMesh(m));
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_NEAR((m.vertices[1].position - m.vertices[0].position).length(), 0.5f, 1e-5f);  // half way: half size
  EXPECT_NEAR(m.vertices[0].color.a, 0.4f, 1e-5f);
  EXPECT_EQ(m.vertices[0].color.g, 0.5f);
}

TEST_F(RenderParticleTest, SameSeedSameParticles) {
  auto runOnce = [&](int seed) {
    ParticleSystem* ps = make();
    ps->randomSeed = seed;
    ps->speedRandomness = 1;
    ps->bursts = {{0, 5, 1, 0.1f}};
    ps->simulate(0.1f);
    ps->simulate(0.2f);
    std::vector<float> xs;
    for (auto& p : ps->particles()) xs.push_back(p.position.x);
    w.destroy(ps->object());
    w.flushDestroyed();
    return xs;
  };
  EXPECT_EQ(runOnce(7), runOnce(7));
  EXPECT_NE(runOnce(7), runOnce(8));
}

struct NoContext : FieldContext {
  std::string errors;
  SceneObject* resolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<const void> loadAsset(std::string_view, const std::string&) override { return nullptr; }
  void error(const std::string& m) override { errors += m + "\n"; }
};

TEST(RenderParticleFieldsTest, BurstsAreReadFromSceneFilesAndChecked) {
  registerRenderTypes();
  const TypeInfo* t = TypeRegistry::instance().find("ParticleSystem");
  ASSERT_NE(t, nullptr);
  const FieldDecl* f = t->field("bursts");
  ASSERT_NE(f, nullptr);
  ParticleSystem ps;
  NoContext ctx;
  ASSERT_TRUE(f->read(ps, Json::parse(R"([{"time": 0.5, "count": 3}, {"count": 2, "cycles": 4, "interval": 0.25}])"), ctx))
      << ctx.errors;
  ASSERT_EQ(ps.bursts.size(), 2u);
  EXPECT_EQ(ps.bursts[0], (ParticleSystem::Burst{0.5f, 3, 1, 0.1f}));
  EXPECT_EQ(ps.bursts[1], (ParticleSystem::Burst{0, 2, 4, 0.25f}));
  EXPECT_EQ(f->write(ps)[1]["cycles"], 4);

  for (const char* bad : {R"([{"time": "soon"}])", R"([{"count": -1}])", R"([{"cnt": 3}])", R"([5])"}) {
    NoContext c;
    EXPECT_FALSE(f->read(ps, Json::parse(bad), c)) << bad;
    EXPECT_FALSE(c.errors.empty()) << bad;
  }
  EXPECT_EQ(ps.bursts.size(), 2u) << "a bad list leaves the bursts as they were";
  // Every public setting is in the file format.
  for (const char* name : {"duration", "looping", "startLifetime", "startSpeed", "startSize", "startColor", "gravity",
                           "rateOverTime", "maxParticles", "sizeOverLifeEnd", "alphaOverLifeEnd", "sprite",
                           "sortingLayerName", "sortingOrder"})
    EXPECT_NE(t->field(name), nullptr) << name;
  EXPECT_NE(t->method("Play"), nullptr);
}

}  // namespace
