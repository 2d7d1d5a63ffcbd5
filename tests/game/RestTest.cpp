// Rooms at rest: a room whose picture does not change gives the same frame signature frame
// after frame (what moves behind the curtain or the table is not seen), nothing but ambient
// motion moves in a room no one touches, a child's carry is not ambient, and frames of
// ambient motion drawn with the still layer and without what is hidden look exactly like
// frames that draw everything.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/activities/HintHand.h"
#include "game/core/AmbientMotion.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace {

namespace fs = std::filesystem;

class RestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
  }
  void TearDown() override { run_.reset(); }
  void load(const std::string& scene) {
    run_.reset();
    bm::SetupOptions s;
    s.seed = 3;
    run_.emplace(s, "rest");
    ASSERT_TRUE(run_->ok());
    bm::screen().setSize(kW, kH);
    ASSERT_TRUE(bm::renderer().useMemoryTarget());
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow(scene, errors)) << errors;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  std::vector<bm::Color> pixels() {
    std::vector<bm::Color> out;
    out.reserve(static_cast<size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(bm::renderer().readPixel(x, y));
    return out;
  }
  static constexpr int kW = 640, kH = 360;
  std::optional<bm::HeadlessSession> run_;
};

TEST_F(RestTest, AStillBedroomKeepsOneSignatureAndOnlyAmbientMotion) {
  load("BedRoomScene");
  step(180);
  EXPECT_FALSE(game::roomIsBusy()) << "the ghost's float and the blinking eyes are ambient";
  const uint64_t still = bm::renderer().frameSignature();
  int changed = 0;
  for (int i = 0; i < 240; ++i) {
    step();
    if (bm::renderer().frameSignature() != still) ++changed;
  }
  EXPECT_EQ(changed, 0) << "the ghost behind the curtain and the eyes behind the table are not seen";

  // A cup in the finger is the child's: not ambient, even held still.
  auto* cup = bm::world().findPath("Furniture/Shelf1/Area/P1/Cup");
  ASSERT_NE(cup, nullptr);
  const bm::Vec3 s = bm::Camera::main()->worldToScreen(cup->position() + bm::Vec3(0, 0.3f, -10));
  bm::input().touchDown(0, {s.x, s.y});
  step(10);
  ASSERT_TRUE(game::ItemMover::selectedItem);
  EXPECT_TRUE(game::roomIsBusy());
  bm::input().touchUp(0, {s.x, s.y});
  step(180);
  EXPECT_FALSE(game::roomIsBusy()) << "settled again";
}

TEST_F(RestTest, RoomsThatMoveByThemselvesHaveOnlyAmbientMotionAtRest) {
  for (const char* scene : {"Title", "OutDoorScene", "BedRoomScene", "HallScene", "DinningScene", "WashRoomScene", "MiniGame1", "HangManScene"}) {
    SCOPED_TRACE(scene);
    load(scene);
    step(180);
    int busy = 0, hinting = 0;
    for (int i = 0; i < 1200; ++i) {
      step();
      if (game::roomIsBusy()) ++busy;
      for (auto* h : bm::world().findObjectsOfType<game::HintHand>(true))
        if (h->isShowing()) ++hinting;
    }
    EXPECT_EQ(busy, 0) << "frames of 1200 with something moving that is not ambient";
    // Left alone 8 s, the bedroom shows its hint hand: that too is the room's own motion.
    if (std::string(scene) == "BedRoomScene") {
      EXPECT_GT(hinting, 0) << "the hint hand showed";
    }
  }
}

TEST_F(RestTest, AmbientFramesLookTheSameAsDrawingEverything) {
  // Each frame is drawn over the kept last one, only where it changed; every 5th is
  // checked against drawing everything from scratch (straight onto the target, leaving the
  // kept frame to go on from).
  for (const char* scene : {"Title", "Loading", "OutDoorScene", "HallScene", "DinningScene", "WashRoomScene", "MiniGame1", "BedRoomScene"}) {
    SCOPED_TRACE(scene);
    load(scene);
    step(120);
    int partial = 0;
    for (int frame = 1; frame <= 75; ++frame) {
      step();
      ASSERT_TRUE(bm::renderer().drawFrame());
      if (bm::renderer().lastRedrawnShare() < 1) ++partial;
      if (frame % 5 != 0) continue;
      SCOPED_TRACE(frame);
      if (frame > 15) {
        EXPECT_GT(bm::renderer().stillLayerRun(), 0u) << "the still bottom comes from its layer";
      }
      const std::vector<bm::Color> saved = pixels();
      bm::renderer().setDrawEverything(true);
      ASSERT_TRUE(bm::renderer().drawFrame());
      const std::vector<bm::Color> everything = pixels();
      bm::renderer().setDrawEverything(false);
      size_t differ = 0;
      for (size_t i = 0; i < saved.size(); ++i)
        if (!(saved[i] == everything[i])) ++differ;
      EXPECT_EQ(differ, 0u);
    }
    // On the software renderer a region that cuts a scaled picture takes the whole picture
    // (see Renderer::findRegions), so a room with big pictures over its moving things may
    // be drawn whole; the hall's ghost moves where only a little lies over it.
    if (std::string(scene) == "HallScene") {
      EXPECT_GE(partial, 60) << "frames drawn only where they changed, once the still layer holds the room";
    }
  }
}

}  // namespace
