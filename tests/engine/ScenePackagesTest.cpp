// A scene whose pictures and sounds are still being fetched (a browser's room package):
// every way of asking for it waits in the current scene until the package is in, then
// loads it; a package that cannot be fetched never strands the child.
#include <map>

#include "engine/scene/ScenePackages.h"
#include "tests/engine/SceneTestTypes.h"

using namespace bm;
using namespace scenetest;

namespace {

struct FakePackages : ScenePackages {
  std::map<std::string, PackageState> state;  // a scene not listed is ready
  std::vector<std::string> calls;
  PackageState want(const std::string& scene) override {
    auto it = state.find(scene);
    return it == state.end() ? PackageState::Ready : it->second;
  }
  void waiting(const std::string& scene, bool on) override { calls.push_back((on ? "wait " : "done ") + scene); }
  void retry(const std::string& scene) override {
    calls.push_back("retry " + scene);
    state[scene] = PackageState::Fetching;
  }
};

class ScenePackagesTest : public SceneFixture {
 protected:
  FakePackages* packages = nullptr;
  void SetUp() override {
    SceneFixture::SetUp();
    auto fake = std::make_unique<FakePackages>();
    packages = fake.get();
    setScenePackages(std::move(fake));
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
    frame();
  }
  void TearDown() override {
    setScenePackages(nullptr);
    SceneFixture::TearDown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

TEST_F(ScenePackagesTest, EveryWayInWaitsForThePackageThenLoads) {
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "in the background" : "at the end of the frame");
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
    packages->calls.clear();
    packages->state["Bedroom"] = PackageState::Fetching;
    AsyncLoad* op = background ? &sm().loadSceneAsync("Bedroom") : nullptr;
    if (!background) sm().loadScene("Bedroom");
    frames(5);
    EXPECT_TRUE(at("Room/Shelf"));  // the child is still in the hall, and it runs
    EXPECT_FALSE(w().find("Pillow"));
    EXPECT_EQ(sm().activeSceneName(), "Hall");
    EXPECT_EQ(sm().waitingFor(), "Bedroom");
    EXPECT_EQ(packages->calls, (std::vector<std::string>{"wait Bedroom"}));  // said once, not every frame

    packages->state.erase("Bedroom");
    frames(background ? 40 : 1);
    EXPECT_EQ(sm().activeSceneName(), "Bedroom");
    EXPECT_TRUE(at("Bed/Pillow"));
    EXPECT_EQ(sm().waitingFor(), "");
    EXPECT_EQ(packages->calls, (std::vector<std::string>{"wait Bedroom", "done Bedroom"}));
    if (op) {
      EXPECT_TRUE(op->isDone && !op->failed) << op->errors;
    }
  }
}

TEST_F(ScenePackagesTest, AFailedPackageIsFetchedAgainOrGivenUpAndTheChildStays) {
  packages->state["Bedroom"] = PackageState::Failed;
  sm().loadScene("Bedroom");
  frames(5);
  EXPECT_EQ(sm().activeSceneName(), "Hall");
  EXPECT_TRUE(at("Room/Shelf"));
  EXPECT_EQ(sm().waitingFor(), "Bedroom");

  // Try again: fetched again, and once it is in the room comes.
  sm().retryWaiting();
  frames(2);
  EXPECT_EQ(sm().activeSceneName(), "Hall");
  packages->state.erase("Bedroom");
  frame();
  EXPECT_EQ(sm().activeSceneName(), "Bedroom");

  // Giving up in a room: the child stays in it, and nothing loads later by itself.
  packages->state["Hall"] = PackageState::Failed;
  sm().loadScene("Hall");
  frames(3);
  sm().giveUpWaiting();
  packages->state.erase("Hall");
  frames(3);
  EXPECT_EQ(sm().activeSceneName(), "Bedroom");
  EXPECT_TRUE(at("Bed/Pillow"));
  EXPECT_EQ(sm().waitingFor(), "");
}

TEST_F(ScenePackagesTest, GivingUpOnALoadingScreenGoesBackToTheRoomBeforeIt) {
  std::string errors;
  ASSERT_TRUE(sm().loadSceneNow("Bedroom", errors)) << errors;  // the bedroom stands in for a loading screen
  sm().markCurtain();
  packages->state["Bedroom"] = PackageState::Failed;  // where it leads (itself again) cannot come
  sm().loadScene("Bedroom");
  frames(3);
  EXPECT_EQ(sm().activeSceneName(), "Bedroom");
  sm().giveUpWaiting();
  frames(2);
  EXPECT_EQ(sm().activeSceneName(), "Hall");  // back where the child was, not on a full bar
  EXPECT_TRUE(at("Room/Shelf"));
  EXPECT_EQ(sm().waitingFor(), "");
}

TEST_F(ScenePackagesTest, LoadingNowRefusesAScenesWhosePackageIsNotIn) {
  packages->state["Bedroom"] = PackageState::Fetching;
  std::string errors;
  EXPECT_FALSE(sm().loadSceneNow("Bedroom", errors));
  EXPECT_NE(errors.find("not here yet"), std::string::npos) << errors;
  EXPECT_EQ(sm().activeSceneName(), "Hall");
  EXPECT_TRUE(at("Room/Shelf"));
}

}  // namespace
