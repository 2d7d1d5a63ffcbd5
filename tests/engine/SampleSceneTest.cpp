// The sample scene is the engine's showcase and the first thing a new developer opens, so
// it must stay sound: content/ checks clean, the scene loads with its sorting, animation,
// particles, line and button working, and a broken copy of it (tests/data/sample_broken)
// reports each planted error with its file, line, object path and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/engine/FrameStep.h"

using namespace bm;

namespace {

const std::string kContent = BM_SOURCE_CONTENT_DIR;
const std::string kGenerated = BM_GENERATED_CONTENT_DIR;
const std::string kBrokenSample = std::string(BM_TEST_DATA_DIR) + "/sample_broken";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class SampleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kGenerated.empty() || !std::filesystem::exists(kGenerated + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    registerEngineTypes();
    assets().setRoots(kContent, kGenerated);
    // Anything the engine complains about while the showcase runs is a fault of the scene.
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Warning) complaints.emplace_back(t);
    });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
  }
  void load() {
    std::string errors;
    ASSERT_TRUE(scenes().loadSceneNow("SampleScene", errors)) << errors;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  template <class T>
  static T* part(const std::string& path) {
    SceneObject* o = world().findPath(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path << " has no such component";
    return c;
  }
  std::vector<std::string> complaints;
};

TEST_F(SampleSceneTest, CheckerFindsNothingWrongInIt) {
  std::ostringstream report;
  checkContent(kContent, kGenerated, report);
  // Other scenes are not this test's business; no line may name this one.
  for (auto& l : linesOf(report.str())) EXPECT_EQ(l.find("SampleScene"), std::string::npos) << l;
  EXPECT_NE(report.str().find("checked "), std::string::npos) << report.str();
}

TEST_F(SampleSceneTest, LoadsSortedAnimatedAndAlive) {
  load();
  frames(2);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object()->path(), "Main Camera");
  EXPECT_EQ(cam->object()->tag(), "MainCamera");
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5.4f);

  // Pairs that overlap on screen, the first drawn below the second: across sorting layers
  // (the ghost's layer beats the shelf's higher order), by order within a layer, and by
  // creation order between equal orders.
  const std::pair<const char*, const char*> kBelowAbove[] = {
      {"Background", "Room/Garland"},
      {"Room/Shelf", "Room/Shelf/Books/BlueBook"},
      {"Room/Shelf/Books/BlueBook", "Room/Shelf/Books"},
      {"Room/Shelf/Books/BlueBook", "Room/Shelf/Cup"},
      {"Room/Shelf/Pumpkin", "Room/Shelf/Cup"},
      {"Room/Shelf", "Room/GhostSpot/Ghost"},
      {"Room/Shelf/Books", "Room/GhostSpot/Ghost"},
      {"Room/GhostSpot/Ghost", "Room/GhostSpot/Ghost/Sparkles"},
      {"Room/Table", "Room/Table/Candle"},
      {"Room/Table", "Room/Table/Teddy"},
  };
  const auto& list = renderer().buildDrawList();
  auto slot = [&](const std::string& path) -> std::ptrdiff_t {
    auto it = std::find_if(list.begin(), list.end(), [&](const DrawEntry& e) { return e.drawable->object()->path() == path; });
    EXPECT_NE(it, list.end()) << path << " is not drawn";
    return it - list.begin();
  };
  for (auto& [below, above] : kBelowAbove) {
    EXPECT_LT(slot(below), slot(above)) << below << " should be drawn under " << above;
    auto* a = world().findPath(below)->getComponent<SpriteRenderer>();
    auto* b = world().findPath(above)->getComponent<SpriteRenderer>();
    if (!a || !b) continue;  // the line and the particles have no sprite box to compare
    const Bounds ba = a->bounds(), bb = b->bounds();
    const bool overlap = ba.min().x < bb.max().x && bb.min().x < ba.max().x && ba.min().y < bb.max().y && bb.min().y < ba.max().y;
    EXPECT_TRUE(overlap) << below << " and " << above << " no longer overlap: their order shows nothing";
  }

  // The clips play and move what they should: the ghost floats about its spot, the spot stays.
  auto* ghost = part<Animator>("Room/GhostSpot/Ghost");
  auto* pumpkin = part<Animator>("Room/Shelf/Pumpkin");
  ASSERT_TRUE(ghost && pumpkin);
  EXPECT_EQ(ghost->currentState(), "ghost_float");
  EXPECT_EQ(pumpkin->currentState(), "pumpkin_glow");
  const Vec3 spot = world().findPath("Room/GhostSpot")->position();
  frames(30);  // half a second into a 2 s float that rises 0.15
  EXPECT_GT(ghost->object()->localPosition().y, 0.03f);
  EXPECT_EQ(world().findPath("Room/GhostSpot")->position(), spot);
  EXPECT_NE(part<SpriteRenderer>("Room/Shelf/Pumpkin")->color, Color::white());

  // The sparkles keep coming after their first cycle ends.
  auto* sparkles = part<ParticleSystem>("Room/GhostSpot/Ghost/Sparkles");
  ASSERT_NE(sparkles, nullptr);
  frames(150);
  EXPECT_TRUE(sparkles->isPlaying());
  EXPECT_GT(sparkles->particleCount(), 5);
  ASSERT_NE(sparkles->sprite, nullptr);
  EXPECT_EQ(sparkles->sprite->name, "sparkle");

  auto* line = part<LineRenderer>("Room/Garland");
  ASSERT_NE(line, nullptr);
  EXPECT_GE(line->positionCount(), 3);
  EXPECT_NE(line->startColor, line->endColor);
  EXPECT_GT(line->startWidth, line->endWidth);

  auto* title = part<Text>("Canvas/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Boo Manor");

  EXPECT_TRUE(complaints.empty()) << complaints.front();
}

TEST_F(SampleSceneTest, TappingTheButtonPlaysTheClick) {
  load();
  frames(2);
  EXPECT_TRUE(audio().played().empty()) << "the click must wait for a tap";
  auto* rt = part<RectTransform>("Canvas/BooButton");
  auto* source = part<AudioSource>("Canvas/BooButton");
  ASSERT_TRUE(rt && source && rt->laidOut());
  ASSERT_NE(source->clip, nullptr);
  const Rect r = rt->rect();
  const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};

  input().touchDown(0, centre);
  frames(1);
  EXPECT_TRUE(ui().isPointerOverUI());
  EXPECT_TRUE(audio().played().empty()) << "a press alone is not a click";
  input().touchUp(0, centre);
  frames(2);

  ASSERT_EQ(audio().played().size(), 1u);
  EXPECT_EQ(audio().played()[0].clip, "button_click");
  EXPECT_EQ(audio().played()[0].objectPath, "Canvas/BooButton");
  EXPECT_FALSE(audio().played()[0].oneShot);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
}

// Each planted error of the broken copy, as the checker words it.
struct Planted {
  const char* what;
  const char* place;    // file and line:column, after the folder
  const char* message;  // object path, Type.field and what is wrong
};

const Planted kPlanted[] = {
    {"unknown type", "SampleScene.json:33:35", "Room/Shelf/Cup: unknown type \"SpriteRender\""},
    {"unknown field", "SampleScene.json:8:53",
     "Main Camera: Camera.orthoSize: unknown field (Camera's fields are orthographicSize, background)"},
    {"missing sprite", "SampleScene.json:58:49",
     "Room/GhostSpot/Ghost: SpriteRenderer.sprite: missing sprite \"ghosty\": not in "},
    {"wrong kind of value", "SampleScene.json:63:74",
     "Room/GhostSpot/Ghost/Sparkles: ParticleSystem.looping: expected true or false, got \"yes\""},
    {"reference to nothing", "SampleScene.json:91:23",
     "Canvas/BooButton: Button.onClick: no object at path \"Canvas/BoButton\""},
    {"syntax error", "SampleSyntax.json:19:44", "syntax error"},
};

TEST_F(SampleSceneTest, BrokenCopyReportsEachPlantedError) {
  std::ostringstream report;
  const int errors = checkContent(kBrokenSample, kGenerated, report);
  const auto lines = linesOf(report.str());
  for (const Planted& p : kPlanted) {
    const std::string start = kBrokenSample + "/scenes/" + p.place + ": " + p.message;
    const auto n = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    EXPECT_EQ(n, 1) << p.what << ": wanted one line starting\n  " << start << "\nin\n" << report.str();
  }
  // Nothing else: the sound parts of the copies raise nothing, and the syntax error hides
  // the rest of its file rather than piling up guesses.
  EXPECT_EQ(errors, static_cast<int>(std::size(kPlanted))) << report.str();

  // The game refuses the broken scene whole.
  std::string loadErrors;
  EXPECT_FALSE(scenes().loadSceneNow("SampleScene", loadErrors));
  EXPECT_NE(loadErrors.find("unknown type \"SpriteRender\""), std::string::npos) << loadErrors;
  EXPECT_EQ(world().findPath("Main Camera"), nullptr);
}

}  // namespace
