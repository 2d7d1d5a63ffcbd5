// The scene service: the catalogue, loads at the end of the frame, persistent objects,
// background loads that swap in only when complete, and failed loads that change nothing.
#include "tests/engine/SceneTestTypes.h"

using namespace bm;
using namespace scenetest;

namespace {

// Stands in a free service slot to see when the engine says the scene was unloaded.
struct UnloadSpy : Service {
  static constexpr ServiceSlot kSlot = ServiceSlot::Device;
  std::vector<std::string>* log = nullptr;
  void onSceneUnloaded() override {
    if (log) log->push_back("unloaded");
  }
};

class SceneManagerTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
    frame();
  }
};

TEST_F(SceneManagerTest, CatalogueGivesBuildIndices) {
  EXPECT_EQ(sm().sceneCount(), 2);
  EXPECT_EQ(sm().sceneName(0), "Hall");
  EXPECT_EQ(sm().sceneName(1), "Bedroom");
  EXPECT_EQ(sm().sceneName(2), "");
  EXPECT_EQ(sm().buildIndexOf("Bedroom"), 1);
  EXPECT_EQ(sm().buildIndexOf("Attic"), -1);
}

TEST_F(SceneManagerTest, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  auto spy = std::make_unique<UnloadSpy>();
  spy->log = &log;
  Engine::get().installService(std::move(spy));
  SceneObject* keeper = at("Keeper");
  log.clear();

  sm().loadScene(1);
  EXPECT_TRUE(at("Room"));  // not before the end of the frame
  frame();
  EXPECT_FALSE(at("Room"));
  EXPECT_TRUE(at("Bed"));
  EXPECT_EQ(comp<Probe>("Bed")->target.get(), at("Bed/Pillow"));
  EXPECT_EQ(at("Keeper"), keeper);
  EXPECT_EQ(keeper->getComponent<Probe>()->creates, 1);
  EXPECT_EQ(sm().activeSceneName(), "Bedroom");
  EXPECT_EQ(sm().activeBuildIndex(), 1);
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"Keeper", "Bed", "Wardrobe", "BedCup"}));

  // Old scene gone (keeper untouched), then the engine told, then the new one built.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  EXPECT_LT(pos("destroy shelf"), pos("unloaded"));
  EXPECT_LT(pos("unloaded"), pos("create bed"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "destroy keeper"), 0);

  // Loading the scene that made the keeper again brings a second one (the game's own
  // behaviours decide which copy stays).
  sm().loadScene("Hall");
  frame();
  int keepers = 0;
  for (auto* r : w().roots()) keepers += r->name() == "Keeper";
  EXPECT_EQ(keepers, 2);
}

TEST_F(SceneManagerTest, FailedLoadKeepsTheCurrentScene) {
  SceneObject* shelf = at("Room/Shelf");
  sm().loadScene("Attic");
  frame();
  EXPECT_EQ(at("Room/Shelf"), shelf);
  EXPECT_EQ(sm().activeSceneName(), "Hall");
  EXPECT_NE(sm().lastErrors().find("no file for scene \"Attic\""), std::string::npos) << sm().lastErrors();
  sm().loadScene(7);  // out of the catalogue: refused at once
  frame();
  EXPECT_EQ(sm().activeSceneName(), "Hall");
}

// A loading screen that cannot open the room it leads to takes the child back to the room
// before it, by either way of loading, instead of leaving them before a full bar.
TEST_F(SceneManagerTest, ALoadingScreenWhoseRoomCannotBeReadGoesBackToTheRoomBeforeIt) {
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "in the background" : "at the end of the frame");
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
    ASSERT_TRUE(sm().loadSceneNow("Bedroom", errors)) << errors;  // the bedroom stands in for a loading screen
    sm().markCurtain();
    if (background) sm().loadSceneAsync("Attic");
    else sm().loadScene("Attic");
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(sm().activeSceneName(), "Hall");
    EXPECT_TRUE(at("Room/Shelf"));
  }
  // Not from a room: there the child simply stays.
  sm().loadScene("Attic");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(sm().activeSceneName(), "Hall");
}

TEST_F(SceneManagerTest, BackgroundLoadSwapsOnlyWhenDoneAndTheOldSceneRunsMeanwhile) {
  auto* shelf = comp<Probe>("Room/Shelf");
  sm().setAsyncBudget(1);
  AsyncLoad& op = sm().loadSceneAsync("Bedroom");
  float last = -1;
  int frames = 0;
  while (!op.isDone && frames < 100) {
    const int before = shelf->updates;
    frame();
    ++frames;
    if (op.isDone) break;
    EXPECT_GT(shelf->updates, before);  // the hall keeps running
    EXPECT_TRUE(at("Room/Shelf"));
    EXPECT_FALSE(at("Bed"));  // the bedroom stays out of sight
    EXPECT_FALSE(w().find("Pillow"));
    EXPECT_GE(op.progress, last);
    EXPECT_LT(op.progress, 1.0f);
    last = op.progress;
  }
  ASSERT_TRUE(op.isDone);
  EXPECT_FALSE(op.failed) << op.errors;
  EXPECT_GT(frames, 10);  // 9 objects and 4 components, one a frame
  EXPECT_EQ(op.progress, 1.0f);
  EXPECT_FALSE(at("Room"));
  EXPECT_TRUE(at("Bed/Pillow"));
  EXPECT_TRUE(comp<Probe>("Bed")->created);
  EXPECT_EQ(sm().activeSceneName(), "Bedroom");
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"Keeper", "Bed", "Wardrobe", "BedCup"}));
}

TEST_F(SceneManagerTest, FailedOrReplacedBackgroundLoadLeavesNothingBehind) {
  AsyncLoad& bad = sm().loadSceneAsync("Attic");
  for (int i = 0; i < 5 && !bad.isDone; ++i) frame();
  EXPECT_TRUE(bad.isDone);
  EXPECT_TRUE(bad.failed);
  EXPECT_EQ(sm().activeSceneName(), "Hall");

  // A load asked for while a background one runs replaces it.
  sm().setAsyncBudget(1);
  AsyncLoad& slow = sm().loadSceneAsync("Bedroom");
  frame();
  frame();
  sm().loadScene("Hall");
  frame();
  EXPECT_TRUE(slow.isDone);
  EXPECT_TRUE(slow.failed);
  frame();
  // The kept Keeper and the hall's own (nothing of the bedroom).
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"Keeper", "Keeper", "Room"}));
  EXPECT_FALSE(w().find("Pillow"));
  EXPECT_EQ(sm().activeSceneName(), "Hall");
}

}  // namespace
