// A room whose pictures and sounds are still being fetched (the browser's room packages):
// the loading screen stays up until they are in, and when they cannot come the child goes
// back to the room they left, never stuck on a full bar.
#include <map>

#include "FlowFixture.h"
#include "engine/scene/ScenePackages.h"

using namespace flowtest;

namespace {

struct FakePackages : bm::ScenePackages {
  std::map<std::string, bm::PackageState> state;  // a scene not listed is in
  bm::PackageState want(const std::string& scene) override {
    auto it = state.find(scene);
    return it == state.end() ? bm::PackageState::Ready : it->second;
  }
};

struct WithFakePackages {
  FakePackages* fake;
  WithFakePackages() {
    auto p = std::make_unique<FakePackages>();
    fake = p.get();
    bm::setScenePackages(std::move(p));
  }
  ~WithFakePackages() { bm::setScenePackages(nullptr); }
};

TEST_F(FlowFixture, ARoomStillComingKeepsTheLoadingScreenAndOneThatCannotComeLeadsBack) {
  WithFakePackages packages;
  load("HallScene");
  packages.fake->state["DinningScene"] = bm::PackageState::Fetching;
  tap("ToDining/Safe/Button");
  ASSERT_TRUE(until("LoadingMenu", 3));
  seconds(4);  // far longer than the screen's own bar
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(bm::scenes().waitingFor(), "DinningScene");
  packages.fake->state.erase("DinningScene");
  EXPECT_TRUE(until("DinningScene", 0.5f)) << "the room comes as soon as its package is in";

  packages.fake->state["HallScene"] = bm::PackageState::Failed;
  tap("ToHall/Safe/Button");
  ASSERT_TRUE(until("LoadingMenu", 3));
  seconds(2);
  EXPECT_EQ(bm::scenes().activeSceneName(), "LoadingMenu");
  bm::scenes().giveUpWaiting();  // the page's Back
  EXPECT_TRUE(until("DinningScene", 0.5f)) << "back in the room the child left";
  EXPECT_EQ(bm::scenes().waitingFor(), "");
  seconds(2);
  EXPECT_EQ(bm::scenes().activeSceneName(), "DinningScene");
}

}  // namespace
