// The checker's warning about targets too small for a child's finger: it names every object
// a finger picks or taps whose collider is under 1.5 x 1.5 world units, leaves alone what
// nobody presses, and never turns a warning into an error.
#include <filesystem>
#include <sstream>

#include "engine/EngineTypes.h"
#include "engine/scene/ContentCheck.h"
#include "tests/engine/SceneTestTypes.h"

using namespace bm;
using namespace scenetest;

namespace {

class TouchTargetCheckTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    registerEngineTypes();  // colliders and sprites
  }
  // Checks the fixture content with `scene` added to the catalogue as "Room"; returns the
  // report and sets `errors`.
  std::string check(const std::string& scene) {
    makeTempContent();
    std::filesystem::remove(tempDir_ / "templates/loop_a.json");  // the fixture's planted errors
    std::filesystem::remove(tempDir_ / "templates/loop_b.json");
    writeFile("scenes/catalogue.json", "{\"scenes\": [\"Hall\", \"Bedroom\", \"Room\"]}");
    writeFile("scenes/Room.json", scene);
    std::ostringstream out;
    errors = checkContent(tempDir_.string(), fixtureDir() + "/generated", out);
    return out.str();
  }
  static int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  int errors = -1;
};

TEST_F(TouchTargetCheckTest, NamesEveryPickedOrTappedObjectWhoseColliderIsTooSmall) {
  // A row of objects, one case each; the fixture's "cup" sprite is 1.2 x 0.8 world units.
  const std::string r = check(R"({"objects": [
    {"name": "Room", "children": [
      {"name": "NarrowItem", "layer": "InteractableObject",
       "components": [{"type": "BoxCollider2D", "size": [1.0, 2.0]}]},
      {"name": "ShortItem", "layer": "InteractableObject",
       "components": [{"type": "BoxCollider2D", "size": [2.0, 1.4]}]},
      {"name": "SpriteSizedItem", "layer": "InteractableObject",
       "components": [{"type": "SpriteRenderer", "sprite": "cup"}, {"type": "BoxCollider2D"}]},
      {"name": "PaddedItem", "layer": "InteractableObject",
       "components": [{"type": "SpriteRenderer", "sprite": "cup"}, {"type": "BoxCollider2D", "size": [1.6, 1.6]}]},
      {"name": "SmallRoundProp",
       "components": [{"type": "CircleCollider2D", "radius": 0.5}, {"type": "TestProbe"}]},
      {"name": "ScaledUpProp", "scale": 2,
       "components": [{"type": "BoxCollider2D", "size": [1.0, 1.0]}, {"type": "TestProbe"}]},
      {"name": "InsideAScaledDownHolder", "scale": 0.5, "children": [
        {"name": "Prop", "components": [{"type": "BoxCollider2D", "size": [2.0, 2.0]}, {"type": "TestProbe"}]}]},
      {"name": "SmallArea",
       "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": true}, {"type": "TestProbe"}]},
      {"name": "SmallWallWithNoBehaviour", "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]}]}
    ]}
  ]})");
  EXPECT_EQ(errors, 0) << "a small target is a warning, not an error\n" << r;
  for (const char* path : {"Room/NarrowItem: BoxCollider2D: 1.00 x 2.00", "Room/ShortItem: BoxCollider2D: 2.00 x 1.40",
                           "Room/SpriteSizedItem: BoxCollider2D: 1.20 x 0.80",
                           "Room/SmallRoundProp: CircleCollider2D: 1.00 x 1.00",
                           "Room/InsideAScaledDownHolder/Prop: BoxCollider2D: 1.00 x 1.00"})
    EXPECT_EQ(countOf(r, std::string("Room.json: ") + path), 1) << "want one warning for " << path << "\n" << r;
  for (const char* fine : {"PaddedItem", "ScaledUpProp", "SmallArea", "SmallWallWithNoBehaviour"})
    EXPECT_EQ(r.find(fine), std::string::npos) << fine << " must not be warned about\n" << r;
  EXPECT_EQ(countOf(r, "warning: "), 5) << r;
  EXPECT_NE(r.find("0 errors, 5 warnings"), std::string::npos) << r;
}

TEST_F(TouchTargetCheckTest, TemplatesAreCheckedAndBrokenFilesAreNotMeasured) {
  makeTempContent();
  writeFile("templates/pebble.json",
            R"({"name": "Pebble", "layer": "InteractableObject",
                "components": [{"type": "BoxCollider2D", "size": [0.4, 0.4]}]})");
  // A scene with an error is refused whole; its targets are not measured on top.
  writeFile("scenes/Hall.json", R"({"objects": [
    {"name": "Tiny", "layer": "InteractableObject",
     "components": [{"type": "BoxCollider2D", "size": [0.2, 0.2]}, {"type": "Nothing"}]}]})");
  std::ostringstream out;
  errors = checkContent(tempDir_.string(), fixtureDir() + "/generated", out);
  const std::string r = out.str();
  EXPECT_NE(r.find("pebble.json: Pebble: BoxCollider2D: 0.40 x 0.40"), std::string::npos) << r;
  EXPECT_EQ(r.find("Tiny: BoxCollider2D"), std::string::npos) << r;
  EXPECT_GE(errors, 1) << r;
}

}  // namespace
