// Panning the room: the limits from the background, the finger travel, and what stops a pan.
#include "RoomFixture.h"

using namespace roomtest;
using game::CameraController;

namespace {

class CameraControllerTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    begin();
    makeRoom();
    makeItem("Ball", {0, 0, 0}, 5);
    end();
  }
  // One world unit is 72 pixels at orthographic size 5 on 1280x720.
  static constexpr float kPxPerUnit = 72.0f;
  void pan(bm::Vec2 fromPx, float unitsX) {
    bm::input().touchDown(0, fromPx);
    step();
    bm::input().touchMove(0, {fromPx.x + unitsX * kPxPerUnit * 0.5f, fromPx.y});
    step();
    bm::input().touchMove(0, {fromPx.x + unitsX * kPxPerUnit, fromPx.y});
    step();
  }
  void lift() {
    bm::input().touchUp(0, bm::input().pointerPosition());
    step(5);
  }
  float cameraX() const { return camera->position().x; }
};

TEST_F(CameraControllerTest, LimitsKeepTheViewInsideTheBackground) {
  EXPECT_NEAR(cameraController->minimum_CameraX, -11.11f, 0.01f);
  EXPECT_NEAR(cameraController->maximum_CameraX, 11.11f, 0.01f);
  pan({1200, 600}, -12);
  EXPECT_NEAR(cameraX(), 11.11f, 0.01f);
  EXPECT_FLOAT_EQ(camera->position().z, -10);
  lift();
  for (int i = 0; i < 2; ++i) {
    pan({100, 600}, 12);
    lift();
  }
  EXPECT_NEAR(cameraX(), -11.11f, 0.01f);
}

// Background 40 wide at x = 0, orthographic size 5: the view's half width is 5 x aspect.
TEST_F(CameraControllerTest, LimitsFollowTheWindowWhenItIsResized) {
  pan({1200, 600}, -12);
  lift();
  ASSERT_NEAR(cameraX(), 11.11f, 0.01f);  // at the right edge of a 16:9 view
  const struct {
    const char* what;
    int w, h;
  } shapes[] = {{"wider (21:9)", 2100, 900}, {"narrower (4:3)", 1024, 768}, {"square", 800, 800}};
  for (auto& c : shapes) {
    SCOPED_TRACE(c.what);
    const float limit = 20 - 5.0f * static_cast<float>(c.w) / static_cast<float>(c.h);
    bm::screen().setSize(c.w, c.h);
    step();
    EXPECT_NEAR(cameraController->maximum_CameraX, limit, 0.01f);
    EXPECT_NEAR(cameraController->minimum_CameraX, -limit, 0.01f);
    EXPECT_LE(cameraX(), limit + 1e-3f) << "no band past the room's edge";
    // And the whole room is reachable: a long pan reaches the new edge.
    pan({static_cast<float>(c.w) - 50, 100}, -40);
    lift();
    EXPECT_NEAR(cameraX(), limit, 0.01f);
  }
  bm::screen().setSize(1280, 720);
}

TEST_F(CameraControllerTest, RoomFollowsTheFinger) {
  pan({900, 600}, -2);
  EXPECT_NEAR(cameraX(), 2.0f, 1e-3f);
  EXPECT_TRUE(cameraController->onTouchMove);
  lift();
  EXPECT_FALSE(cameraController->onTouchMove);
  pan({900, 600}, 1);
  EXPECT_NEAR(cameraX(), 1.0f, 1e-3f);
}

TEST_F(CameraControllerTest, DragThatStartsOnAnItemDoesNotPan) {
  pan({640, 360}, -3);  // the ball sits in the middle of the screen
  ASSERT_NE(game::ItemMover::selectedItem.get(), nullptr);
  EXPECT_FLOAT_EQ(cameraX(), 0);
}

TEST_F(CameraControllerTest, NothingPansWhileAModalPanelIsOpenOrTheLockIsSet) {
  game::GameManager::Instance().ForUI = true;
  pan({900, 600}, -2);
  EXPECT_FLOAT_EQ(cameraX(), 0);
  lift();
  game::GameManager::Instance().ForUI = false;
  CameraController::stop = true;
  pan({900, 600}, -2);
  EXPECT_FLOAT_EQ(cameraX(), 0);
  // The pan never began, so clearing the lock mid-touch does not start one.
  CameraController::stop = false;
  bm::input().touchMove(0, {700, 600});
  step();
  EXPECT_FLOAT_EQ(cameraX(), 0);
}

}  // namespace
