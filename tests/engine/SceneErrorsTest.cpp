// Bad scene files are refused whole: every error is reported with its file, line (or JSON
// path), object path and field, and nothing of the file stays in the world or runs.
#include <sstream>

#include "engine/EngineTypes.h"
#include "engine/scene/ContentCheck.h"
#include "tests/engine/SceneTestTypes.h"

using namespace bm;
using namespace scenetest;

namespace {

// Writes bad scene, template and catalogue files into a temporary content folder, then passes them
// to the scene manager or to the content checker and searches the error text for expected
// fragments. The table of snippets feeds one test that loads each in turn over a running scene and
// compares the world before and after. Further tests cover depth limits, several errors in one
// file, and the checker's count over a whole folder. One test calls the value describer directly,
// with no file at all. The fixture adds nothing to its base, which supplies the folder, the world
// and the log.
class SceneErrorsTest : public SceneFixture {};

// One row of the table: a whole scene file and the fragments its refusal must contain. Columns
// count from 1 and point at the offending value, so in the unknown type row the value after
// "type": starts at column 41, giving 2:41. The rows for a key given twice point at the second key
// instead. Changing the spacing of a snippet shifts these numbers.
struct Broken {
  // Names the row in the failure trace, since all rows share one test body.
  const char* what;
  const char* text;
  std::vector<std::string> expected;  // each must appear in the errors
};

// One object "A" per snippet; line 2 holds it, so the expected places are easy to read.
const Broken kBroken[] = {
    {"syntax error", "{\"objects\": [\n  {\"name\": \"A\"\n   \"tag\": \"x\"}\n]}", {"Broken.json:3:8: "}},
    {"number too large for a double", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e309, 0]}\n]}",
     {"Broken.json:2:30: number overflow parsing '1e309'"}},
    {"unknown type", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"NoSuchThing\"}]}\n]}",
     {"Broken.json:2:41: A: unknown type \"NoSuchThing\""}},
    {"unknown field", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"cout\": 3}]}\n]}",
     {"Broken.json:2:62: A: TestProbe.cout: unknown field (TestProbe's fields are count, speed"}},
    {"wrong kind of value",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"count\": \"three\"}]}\n]}",
     {"Broken.json:2:63: A: TestProbe.count: expected an integer, got \"three\""}},
    {"reference to nothing",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"target\": \"A/Nowhere\"}]}\n]}",
     {"A: TestProbe.target: no object at path \"A/Nowhere\""}},
    {"component reference to an object without it",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"buddy\": \"B\"}]},\n  {\"name\": \"B\"}\n]}",
     {"A: TestProbe.buddy: object \"B\" has no TestProbe"}},
    {"relative path outside a template",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"target\": \"./B\"}]}\n]}",
     {"A: TestProbe.target: no object at path \"./B\" (paths starting with ./ count from the root of a template)"}},
    {"bad enum value",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"mood\": \"Happy\"}]}\n]}",
     {"A: TestProbe.mood: expected one of Calm, Spooky, got \"Happy\""}},
    {"missing sprite",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"sprite\": \"nothing\"}]}\n]}",
     {"A: TestProbe.sprite: missing sprite \"nothing\": not in "}},
    {"broken sprite entry",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"sprite\": \"bent\"}]}\n]}",
     {"A: TestProbe.sprite: ", "manifest.json:5:", "sprite \"bent\": \"size\" must be [width, height]"}},
    {"unknown layer", "{\"objects\": [\n  {\"name\": \"A\", \"layer\": \"Nope\"}\n]}",
     {"Broken.json:2:26: A: layer: unknown layer \"Nope\""}},
    {"layer out of range", "{\"objects\": [\n  {\"name\": \"A\", \"layer\": 40}\n]}",
     {"A: layer: expected a layer name or a number 0..31, got 40"}},
    {"tag not a name", "{\"objects\": [\n  {\"name\": \"A\", \"tag\": 5}\n]}", {"A: tag: expected a tag name, got 5"}},
    {"bad position", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1, \"x\"]}\n]}",
     {"A: position: expected [x, y] or [x, y, z]"}},
    {"unknown object key", "{\"objects\": [\n  {\"name\": \"A\", \"positon\": [1, 2]}\n]}",
     {"Broken.json:2:28: A: unknown key \"positon\""}},
    {"object without a name", "{\"objects\": [\n  {\"tag\": \"Item\"}\n]}", {"Broken.json:2:3: an object needs a \"name\""}},
    {"name with a slash", "{\"objects\": [\n  {\"name\": \"A/B\"}\n]}", {"\"name\" must be a non-empty name without '/'"}},
    {"persistent child", "{\"objects\": [\n  {\"name\": \"A\", \"children\": [{\"name\": \"C\", \"persistent\": true}]}\n]}",
     {"A/C: persistent: only a top-level object can be kept across scene loads"}},
    {"template cycle", "{\"objects\": [\n  {\"name\": \"A\", \"children\": [{\"template\": \"loop_a\"}]}\n]}",
     {"loop_b.json:1:41: A/A/B: template \"loop_a\" uses itself: loop_a -> loop_b -> loop_a"}},
    {"missing template", "{\"objects\": [\n  {\"template\": \"nope\"}\n]}",
     {"Broken.json:2:16: missing template \"nope\": no file "}},
    {"override of a component the template lacks",
     "{\"objects\": [\n  {\"template\": \"cup\", \"name\": \"A\", \"override\": {\"Lid/TestProbe\": {\"cont\": 1}, \"TestMarker\": {\"id\": 2}}}\n]}",
     {"A/Lid: TestProbe.cont: unknown field", "A: has no TestMarker to override"}},
    {"scene that says it is another", "{\"scene\": \"Other\", \"objects\": []}",
     {"Broken.json:1:11: the file of scene \"Broken\" says it is \"Other\""}},
    {"no object list", "{\"scene\": \"Broken\", \"object\": []}", {"unknown key \"object\"", "a scene needs \"objects\""}},
    {"key given twice", "{\"objects\": [\n  {\"name\": \"A\", \"name\": \"B\"}\n]}",
     {"Broken.json:2:17: key \"name\" is given twice in one object (first at line 2, column 4)"}},
    {"key given twice, once escaped", "{\"objects\": [\n  {\"name\": \"A\", \"t\\u0061g\": \"x\",\n   \"tag\": \"y\"}\n]}",
     {"Broken.json:3:4: key \"tag\" is given twice in one object (first at line 2, column 17)"}},
    {"position finite only as a double", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e39, 0]}\n]}",
     {"Broken.json:2:29: A: position: number 1e+39 is too large for a float"}},
    {"scale finite only as a double", "{\"objects\": [\n  {\"name\": \"A\", \"scale\": -1e39}\n]}",
     {"Broken.json:2:26: A: scale: number -1e+39 is too large for a float"}},
    {"float field finite only as a double",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"speed\": 3.5e38}]}\n]}",
     {"A: TestProbe.speed: number 3.5e+38 is too large for a float"}},
    {"rotation finite only as a double", "{\"objects\": [\n  {\"name\": \"A\", \"rotation\": 1e40}\n]}",
     {"A: rotation: number 1e+40 is too large for a float"}},
    // Finite, but no room can hold them: sizes would overflow, the world fold to a point.
    {"scale past what a room holds", "{\"objects\": [\n  {\"name\": \"A\", \"scale\": [1, 3e38]}\n]}",
     {"Broken.json:2:26: A: scale: a scale must be at most 1000 either way, got [1,3e+38]"}},
    {"box of negative size",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [-5, -5]}]}\n]}",
     {"Broken.json:2:66: A: BoxCollider2D.size: must be [0, 0] (the sprite's size) or both sides above 0"}},
    {"box of one empty side",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [2, 0]}]}\n]}",
     {"A: BoxCollider2D.size: must be [0, 0]"}},
    {"box past any room",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [3e38, 1]}]}\n]}",
     {"A: BoxCollider2D.size: must be [0, 0]"}},
    {"camera that shows nothing",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Camera\", \"orthographicSize\": 0}]}\n]}",
     {"Broken.json:2:71: A: Camera.orthographicSize: must be above 0 and at most 1000, got 0"}},
    {"camera upside down",
     "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Camera\", \"orthographicSize\": -5.4}]}\n]}",
     {"A: Camera.orthographicSize: must be above 0 and at most 1000, got -5.4"}},
};

// Runs all rows against one loaded scene without resetting it between them, so anything a refused
// file left behind would also upset the rows after it.
TEST_F(SceneErrorsTest, EachKindOfBadInputIsRefusedAndTheSceneStays) {
  registerEngineTypes();  // the collider and camera rows
  makeTempContent();
  std::string errors;
  // A good scene has to be active first: with an empty world, a load that wrongly cleared the old
  // scene would look the same as one that left it alone. ASSERT stops here because the later
  // comparisons mean nothing without it.
  ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
  // This frame runs before the counts are taken, so whatever the hall logs during it is already
  // part of the baseline.
  frame();
  // The baseline is taken once, outside the loop. Every row is held to the same names, object
  // count and log length, so small leaks cannot add up unnoticed.
  const auto roots = rootNames();
  const size_t objects = w().objectCount();
  const size_t logSize = log.size();

  for (const Broken& b : kBroken) {
    SCOPED_TRACE(b.what);
    // Each row overwrites the same file, which is why every expected place can begin with
    // Broken.json.
    writeFile("scenes/Broken.json", b.text);
    assets().clearCache();  // a template error is cached with its file
    // Declared inside the loop so that text from an earlier row cannot satisfy this row's search.
    std::string errs;
    EXPECT_FALSE(sm().loadSceneNow("Broken", errs));
    // Fragments are searched for separately and in no order, and extra errors do not fail a row.
    // Several of them stop early, such as "not in ", because a path on the test machine follows.
    for (auto& e : b.expected) EXPECT_NE(errs.find(e), std::string::npos) << "want: " << e << "\ngot:\n" << errs;
    EXPECT_EQ(sm().activeSceneName(), "Hall");
    EXPECT_EQ(rootNames(), roots);
    // Root names alone would miss a child left under an existing root, or an object that is no
    // root, so the total is compared as well.
    EXPECT_EQ(w().objectCount(), objects);
    EXPECT_EQ(log.size(), logSize);  // no onCreate (nor onDestroy) of anything in the file
  }
  // The hall still runs.
  frame();
  EXPECT_GT(comp<Probe>("Room/Shelf")->updates, 0);
}

// A file nested far too deep (a hundred thousand objects, each the child of the last) is
// refused with the place where it goes too deep, before anything is built from it.
TEST_F(SceneErrorsTest, NestingFarTooDeepIsRefusedWithItsPlace) {
  // No scene is loaded in this test, so any root found at the end could only have come from the
  // refused file.
  makeTempContent();
  std::string text = "{\"objects\": [\n";
  const int levels = 100000;
  // Each level opens two brackets, the object and its children list, so the text holds 200000
  // nested brackets, far past the limit of 128. The loop below closes them in matching pairs,
  // which leaves depth as the only thing wrong with the file.
  for (int i = 0; i < levels; ++i) text += "{\"name\": \"N\", \"children\": [";
  for (int i = 0; i < levels; ++i) text += "]}";
  text += "]}";
  writeFile("scenes/Broken.json", text);
  std::string errs;
  EXPECT_FALSE(sm().loadSceneNow("Broken", errs));
  EXPECT_NE(errs.find("Broken.json:2:"), std::string::npos) << errs.substr(0, 300);
  EXPECT_NE(errs.find("nested more than 128 deep"), std::string::npos) << errs.substr(0, 300);
  EXPECT_TRUE(w().roots().empty());
}

// A tree may also grow deep through templates, where no one file is deep: 30 levels of
// scene around a template of 40 levels go past the object limit, refused with a place.
TEST_F(SceneErrorsTest, ObjectsNestedPastTheObjectLimitAreRefused) {
  makeTempContent();
  // Wraps the inner text in the given number of one-child objects. An empty inner text leaves the
  // deepest children list empty, which is still valid JSON.
  auto nest = [](int levels, const std::string& inner) {
    std::string t;
    for (int i = 0; i < levels; ++i) t += "{\"name\": \"N\", \"children\": [";
    t += inner;
    for (int i = 0; i < levels; ++i) t += "]}";
    return t;
  };
  // 40 levels make 80 nested brackets, below the 128 allowed in one file, so the nesting check on
  // the text cannot be what refuses this.
  writeFile("templates/deep40.json", nest(40, ""));
  // The template's root takes the place of the 31st object, so the tree would be 30 + 40 = 70 deep
  // against a limit of 64. Neither part exceeds 64 alone. If either number is changed, keep the
  // sum above 64 and each file below both limits, or another check answers first.
  writeFile("scenes/Broken.json", "{\"objects\": [" + nest(30, "{\"template\": \"deep40\"}") + "]}");
  std::string errs;
  EXPECT_FALSE(sm().loadSceneNow("Broken", errs));
  EXPECT_NE(errs.find("deep40.json:1:"), std::string::npos) << errs.substr(0, 400);
  EXPECT_NE(errs.find("objects nested more than 64 deep"), std::string::npos) << errs.substr(0, 400);
  EXPECT_TRUE(w().roots().empty());
}

// Error messages quote the bad value, so describing it must stay short and must survive any depth.
// A describer that recursed through the whole value could exhaust the stack here.
TEST_F(SceneErrorsTest, AValueNestedAMillionDeepIsDescribedByItsStart) {
  Json deep = Json::array();
  // Points at the innermost array so far. It stays valid because each array receives a single
  // element and is not touched again once the pointer has moved into it.
  Json* at = &deep;
  for (int i = 0; i < 1000000; ++i) {
    at->push_back(Json::array());
    at = &at->back();
  }
  const std::string d = detail::describe(deep);
  // The result is cut to 40 characters: 37 of the value and three dots. No closing brackets are
  // added.
  EXPECT_EQ(d, std::string(37, '[') + "...");
  // At 19 characters this fits, so it comes back whole, in compact form and without dots.
  EXPECT_EQ(detail::describe(Json::parse(R"({"a":[1,2],"b":"x"})")), R"({"a":[1,2],"b":"x"})");
  // The opening quote counts towards the 37 characters, which leaves room for 36 letters. The
  // closing quote is lost with the rest.
  EXPECT_EQ(detail::describe(Json(std::string(100000, 'z'))), "\"" + std::string(36, 'z') + "...");
}

// One bad value must not hide the next: the file has a bad layer, three bad fields in one
// component, an unknown type and a missing template.
TEST_F(SceneErrorsTest, EveryErrorOfAFileIsReported) {
  makeTempContent();
  writeFile("scenes/Broken.json",
            "{\"objects\": [\n"
            "  {\"name\": \"A\", \"layer\": \"Nope\", \"components\": [\n"
            "    {\"type\": \"TestProbe\", \"count\": 1.5, \"target\": \"Z\", \"sprite\": \"none\"},\n"
            "    {\"type\": \"Nothing\"}]},\n"
            "  {\"template\": \"nope\"}\n"
            "]}");
  std::string errs;
  EXPECT_FALSE(sm().loadSceneNow("Broken", errs));
  // Errors are joined by newlines with none after the last, so six errors contain five newlines.
  // The exact count also catches duplicates and follow-up errors that the searches below would let
  // through.
  EXPECT_EQ(std::count(errs.begin(), errs.end(), '\n') + 1, 6) << errs;
  EXPECT_NE(errs.find("Broken.json:2:26: A: layer:"), std::string::npos) << errs;
  EXPECT_NE(errs.find("Broken.json:3:36: A: TestProbe.count:"), std::string::npos) << errs;
  // No object "Z" exists. References are still looked up although the same object already has
  // other errors, and this one carries the line and column of its value.
  EXPECT_NE(errs.find("Broken.json:3:51: A: TestProbe.target:"), std::string::npos) << errs;
  EXPECT_NE(errs.find("Broken.json:3:66: A: TestProbe.sprite:"), std::string::npos) << errs;
  EXPECT_NE(errs.find("Broken.json:4:14: A: unknown type \"Nothing\""), std::string::npos) << errs;
  EXPECT_NE(errs.find("Broken.json:5:16: missing template"), std::string::npos) << errs;
  EXPECT_TRUE(w().roots().empty());
}

// Seven errors are expected: two in the catalogue, a scene left out of it, that scene's unknown
// type, the template's unknown field, and one for each of the two looping templates.
TEST_F(SceneErrorsTest, CheckerReportsEveryProblemOfTheContentOnce) {
  const std::string dir = makeTempContent();
  // "Ghost" has no file and starts at column 32; the second "Hall" starts at column 41. Those are
  // the places checked below.
  writeFile("scenes/catalogue.json", "{\"scenes\": [\"Hall\", \"Bedroom\", \"Ghost\", \"Hall\"]}");
  // Not catalogued, uses a broken template twice, and has an error of its own.
  writeFile("scenes/Stray.json",
            "{\"objects\": [{\"template\": \"badcup\", \"name\": \"C1\"}, {\"template\": \"badcup\", \"name\": \"C2\"},\n"
            " {\"name\": \"X\", \"components\": [{\"type\": \"Nothing\"}]}]}");
  // The planted fault is the key "idd". Two copies of this template are used in the stray scene,
  // yet its error must add one to the total, not three.
  writeFile("templates/badcup.json", "{\"name\": \"Cup\", \"components\": [{\"type\": \"TestMarker\", \"idd\": 3}]}");
  std::ostringstream out;
  const int n = checkContent(dir, fixtureDir() + "/generated", out);
  const std::string r = out.str();
  EXPECT_NE(r.find("catalogue.json:1:32: scene \"Ghost\" has no file scenes/Ghost.json"), std::string::npos) << r;
  EXPECT_NE(r.find("catalogue.json:1:41: scene \"Hall\" is listed twice"), std::string::npos) << r;
  EXPECT_NE(r.find("Stray.json: scene \"Stray\" is not in the catalogue"), std::string::npos) << r;
  EXPECT_NE(r.find("Stray.json:2:40: X: unknown type \"Nothing\""), std::string::npos) << r;
  EXPECT_NE(r.find("badcup.json:1:62: Cup: TestMarker.idd: unknown field"), std::string::npos) << r;
  // The loop is reported once from each template in it, with the chain starting at the template
  // being checked, so this pair counts as two errors.
  EXPECT_NE(r.find("uses itself: loop_a -> loop_b -> loop_a"), std::string::npos) << r;
  EXPECT_NE(r.find("uses itself: loop_b -> loop_a -> loop_b"), std::string::npos) << r;
  // C1 is the name given to the first copy, so it would show up in the object path if the
  // template's error were repeated for the scene that uses it.
  EXPECT_EQ(r.find("C1"), std::string::npos) << "template errors are said once, by the template's own check\n" << r;
  EXPECT_EQ(n, 7) << r;
  // The three scenes are Hall, Bedroom and Stray: a file is checked even when the catalogue leaves
  // it out, while Ghost has no file to count.
  EXPECT_NE(r.find("checked 3 scenes and 5 templates: 7 errors"), std::string::npos) << r;
  EXPECT_TRUE(w().roots().empty());  // scratch worlds only
}

// Shows that the fixture's own content adds no errors beyond its two looping templates, which the
// count of seven in the test above relies on.
TEST_F(SceneErrorsTest, FixtureContentWithoutTheLoopsChecksClean) {
  const std::string dir = makeTempContent();
  // Both must go: each uses the other, so removing one alone would turn the loop into a missing
  // template error.
  std::filesystem::remove(dir + "/templates/loop_a.json");
  std::filesystem::remove(dir + "/templates/loop_b.json");
  std::ostringstream out;
  EXPECT_EQ(checkContent(dir, fixtureDir() + "/generated", out), 0) << out.str();
}

}  // namespace
