// The example behaviour of docs/example-behaviour.md, built and played with its scene, so the
// page stays true: a tap on the ghost makes it bob and giggle.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Setup.h"
#include "docs/example/GhostGiggle.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace {

// Loads the example's scene in a headless session and taps the ghost through the input system: a
// world point is projected to the screen, touched, held for one frame and released. The tap count,
// the height and the last sound are checked part way through the bob, the resting place after it.
TEST(ExampleBehaviourTest, TheGhostOfTheExampleGigglesAndBobsWhenTapped) {
  if (!std::filesystem::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
    GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
  // The type has to be known under this name before loadSceneNow builds the ghost that carries it.
  bm::TypeRegistry::instance().add<example::GhostGiggle>("GhostGiggle");
  bm::SetupOptions o;
  o.contentDir = std::string(BM_SOURCE_DIR) + "/docs/example/content";
  bm::HeadlessSession run(o, "example");
  ASSERT_TRUE(run.ok());
  std::string errors;
  ASSERT_TRUE(bm::scenes().loadSceneNow("GhostScene", errors)) << errors;
  auto step = [](int n) {
    for (int i = 0; i < n; ++i) bm::Engine::get().frame(1.0f / 60);
  };
  step(2);
  bm::SceneObject* ghost = bm::world().findPath("Ghost");
  ASSERT_NE(ghost, nullptr);
  auto* giggle = ghost->getComponent<example::GhostGiggle>();
  ASSERT_NE(giggle, nullptr);

  const bm::Vec3 s = bm::Camera::main()->worldToScreen({0.5f, 0.5f, 0});
  bm::input().touchDown(0, {s.x, s.y});
  step(1);
  bm::input().touchUp(0, {s.x, s.y});
  step(9);  // half of the bob's first play
  EXPECT_EQ(giggle->timesTapped(), 1);
  EXPECT_GT(ghost->localPosition().y, 0.1f) << "it rises";
  ASSERT_FALSE(bm::audio().played().empty());
  EXPECT_EQ(bm::audio().played().back().clip, "ghost_boo");
  // With the 1 and 9 frames before, 40 frames or about 0.67 s have passed since the touch went
  // down.
  step(30);
  EXPECT_NEAR(ghost->localPosition().y, 0, 1e-4f) << "and comes back to rest";
}

}  // namespace
