// The headless runner and its scripts around the edges: a script that outlives a scene
// load, the scene and sounds lines, pictures and layer files that are broken, scripts that
// are wrong in time or fingers, and the command line's own refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Program.h"
#include "app/Script.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/MediaLibraries.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Loads another scene after some frames, as a door or a button of the game would.
struct LoadsSceneAfter : bm::Behaviour {
  std::string scene;
  int frames = 1;
  int seen = 0;
  // Just these two names can be set from a scene file, as kFirst does with "scene" and "frames";
  // seen stays out of the list because it is the running count.
  static void declareFields(bm::Fields<LoadsSceneAfter>& f) {
    f.field("scene", &LoadsSceneAfter::scene).field("frames", &LoadsSceneAfter::frames);
  }
  void onUpdate() override {
    // The test is for equality, so the load is asked for once and not again on later frames. With
    // frames at 10 the tenth update asks for it; a frames of 0 would be passed over, since seen is
    // already 1 at the first comparison.
    if (++seen == frames) bm::scenes().loadScene(scene);
  }
};

// Gives a test its own content folder, engine and captured log. A test writes its scenes with
// write(), calls start() to set the engine up on that folder, then run() or runHeadless().
// Warnings and errors gather in log, so a test that makes several runs clears it in between when
// it looks for one run's message.
class RunnerTest : public ::testing::Test {
 protected:
  // The behaviour type goes into a registry that outlives the engine resets done by start(), so it
  // is added once per process. The static flag matters when the suite is set up again in the same
  // process, as with repeated test runs.
  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    bm::SetupOptions none;
    none.headless = true;
    bm::setupEngine(none);
    bm::TypeRegistry::instance().add<LoadsSceneAfter>("LoadsSceneAfter");
    bm::Engine::reset();
    registered = true;
  }
  void SetUp() override {
    // The skip comes before dir is set. GoogleTest still calls TearDown after a skip, and there an
    // empty path leaves nothing to remove.
    if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    // The process id keeps test processes that run side by side out of each other's folders. Ids
    // are reused, so a folder left by an earlier process is cleared before the new one is made.
    dir = fs::temp_directory_path() / ("bm-runner-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "scenes");
    fs::create_directories(dir / "content" / "templates");
    // The real layer list is needed even by the smallest scene: a run without this file ends with
    // exit code 1, as the broken layer files test shows.
    fs::copy_file(bm::defaultContentDir() + "/sorting_layers.json", dir / "content" / "sorting_layers.json");
    bm::Log::setSink([this](bm::LogLevel l, std::string_view t) {
      if (l >= bm::LogLevel::Warning) log += std::string(t) + "\n";
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it is taken out before the engine is reset and
    // before the fixture itself goes away.
    bm::Log::setSink(nullptr);
    bm::Engine::reset();
    std::error_code ec;
    // The error_code form reports trouble through ec instead of throwing, so a folder that cannot
    // be removed does not fail a test that has passed.
    fs::remove_all(dir, ec);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the next call reads it. Binary mode keeps bytes such as \xff and the line ends as given. The
  // folder must exist already, because a stream does not create one.
  void write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
  // Can be called many times in one test: the reset drops the engine of the previous run first.
  // With no generated folder given, the one from SetupOptions stays in use. The fixed seed keeps
  // random choices the same from run to run.
  void start(const std::string& generated = "") {
    bm::Engine::reset();
    bm::SetupOptions s;
    s.headless = true;
    s.seed = 3;
    s.contentDir = (dir / "content").string();
    if (!generated.empty()) s.generatedDir = generated;
    s.dataDir = (dir / "data").string();
    bm::setupEngine(s);
  }
  // Runs a script; the printed lines come back parsed.
  std::vector<Json> run(const std::string& scene, long frames, const std::string& script, int& code) {
    write("run.script", script);
    bm::HeadlessOptions h;
    h.scene = scene;
    h.frames = frames;
    h.scriptPath = (dir / "run.script").string();
    // Sixty seconds is far more than these tiny scenes need, so a slow machine should not change
    // the exit code a test looks at.
    h.limits.maxFrameSeconds = 60;
    h.limits.maxLoadSeconds = 60;
    std::ostringstream out;
    code = bm::runHeadless(h, out);
    std::vector<Json> lines;
    std::istringstream in(out.str());
    // What the runner prints must be one JSON value per line; parse throws on anything else, which
    // fails the test. A run that prints nothing gives an empty list, so callers check the size
    // before they index it.
    for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
    return lines;
  }
  fs::path dir;
  std::string log;
};

// Switch leaves for Second on its tenth update, and Chime starts one sound that does not loop as
// the scene begins.
const char* kFirst = R"({"scene": "First", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Switch", "components": [{"type": "LoadsSceneAfter", "scene": "Second", "frames": 10}]},
  {"name": "Chime", "components": [{"type": "AudioSource", "clip": "button_click", "playOnAwake": true}]}]})";
// Marker exists in this scene and not in First, so a probe that finds it proves the load took
// place. Hum loops, which tells its entry in a sounds line from that of Chime.
const char* kSecond = R"({"scene": "Second", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Marker"},
  {"name": "Hum", "components": [{"type": "AudioSource", "clip": "button_click", "loop": true, "playOnAwake": true}]}]})";

TEST_F(RunnerTest, AScriptGoesOnAcrossASceneLoadAndTellsTheSceneAndItsSounds) {
  // The order of the catalogue gives the build index: First is 0 and Second is 1, as the scene
  // lines report below.
  write("content/scenes/catalogue.json", R"({"scenes": ["First", "Second"]})");
  write("content/scenes/First.json", kFirst);
  write("content/scenes/Second.json", kSecond);
  start();
  int code = -1;
  const auto lines = run("First", 60,
                         "f0 scene\n"
                         "f1 sounds\n"
                         "f2 sounds\n"
                         "f30 scene\n"
                         "f30 probe Marker\n"
                         "f31 sounds\n"
                         "f32 tap 100 100\n"
                         "f40 probe Marker\n",
                         code);
  EXPECT_EQ(code, 0) << log;
  // Eight script lines give seven printed ones, because the tap prints nothing. The size is
  // asserted so that the indexing below stays inside the list.
  ASSERT_EQ(lines.size(), 7u) << log;
  EXPECT_EQ(lines[0]["scene"], "First");
  EXPECT_EQ(lines[0]["buildIndex"], 0);
  ASSERT_EQ(lines[1]["sounds"].size(), 1u) << lines[1].dump();
  EXPECT_EQ(lines[1]["sounds"][0]["clip"], "button_click");
  EXPECT_EQ(lines[1]["sounds"][0]["channel"], "Chime");
  EXPECT_EQ(lines[1]["sounds"][0]["loop"], false);
  EXPECT_TRUE(lines[2]["sounds"].empty()) << "only what started since the last sounds line";
  EXPECT_EQ(lines[3]["scene"], "Second");
  EXPECT_EQ(lines[3]["buildIndex"], 1);
  EXPECT_EQ(lines[4]["found"], true);
  // Hum began with the second scene, around frame 10, and frame 31 has the first sounds line since
  // frame 2, so its start is reported here. Chime was told at frame 1 and does not come back.
  ASSERT_EQ(lines[5]["sounds"].size(), 1u) << lines[5].dump();
  EXPECT_EQ(lines[5]["sounds"][0]["channel"], "Hum");
  EXPECT_EQ(lines[5]["sounds"][0]["loop"], true);
  EXPECT_EQ(lines[5]["frame"], 31);
  EXPECT_EQ(lines[6]["found"], true) << "input and probes after the load still run";
}

// A finger only touches the screen: a script point the camera does not show (a world point
// beyond the view, a pixel past the edge) fails the run with its line, and a drag that ends
// off the screen too.
TEST_F(RunnerTest, APointOffTheScreenFailsTheRunWithItsLine) {
  write("content/scenes/catalogue.json", R"({"scenes": ["Second"]})");
  write("content/scenes/Second.json", kSecond);
  // The camera shows 10 units over 720 pixels, so a unit is 72 pixels and the middle is (640,
  // 360). World x 8 lands on 640 + 576 = 1216, inside the screen; world x 12 lands on 640 + 864 =
  // 1504, past the edge at 1280. World y -6 is 432 pixels from the middle, where 360 is the most
  // that fits.
  const struct {
    const char* script;
    int code;
    const char* says;
  } cases[] = {
      {"f1 tap world 8 0\nf2 tap 1279 719\nf3 drag 10 10 to 1270 710 over 0.2\n", 0, ""},
      {"f1 tap world 0 0\nf2 tap world 12 0\n", 1, "run.script:2: the point (1504, 360) is off the 1280x720 screen"},
      {"f1 down -1 300\n", 1, "run.script:1: the point (-1, 300)"},
      {"f1 down 100 300\nf2 up 100 900\n", 1, "run.script:2: the point (100, 900)"},
      {"f1 drag world 0 0 to world 0 -6 over 0.2\n", 1, "run.script:1: the drag ends off the screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    log.clear();
    // A fresh engine for each row keeps fingers and scene state of a failed run from reaching the
    // next one.
    start();
    int code = -1;
    run("Second", 30, c.script, code);
    EXPECT_EQ(code, c.code) << log;
    // An empty text is found in whatever was logged, so for the accepted row the exit code alone
    // decides.
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    // Matters most for the row with "down 100 300": its finger is already on the screen when frame
    // 2 fails the run, so the runner has to lift it on the way out.
    EXPECT_EQ(bm::input().touchCount(), 0) << "no finger is left down";
  }
}

TEST_F(RunnerTest, BrokenPicturesAndLayerFilesAreErrorsOfTheCheckAndTheRun) {
  // A copy of the built art, so a picture can be broken on purpose.
  const fs::path gen = dir / "generated";
  fs::create_directories(gen);
  fs::copy(bm::defaultGeneratedDir() + "/art", gen / "art", fs::copy_options::recursive);
  write("content/scenes/catalogue.json", R"({"scenes": ["Shelf"]})");
  write("content/scenes/Shelf.json", R"({"scene": "Shelf", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Cup", "components": [{"type": "SpriteRenderer", "sprite": "cup"}]}]})");
  // Returns the number of problems the content check counted, with the text it printed. Its
  // counterpart below plays the same content for two frames, so both ways of meeting a broken file
  // are held to the same faults.
  auto check = [&] {
    start(gen.string());
    std::ostringstream out;
    const int n = bm::checkContent((dir / "content").string(), gen.string(), out);
    return std::make_pair(n, out.str());
  };
  auto runs = [&] {
    start(gen.string());
    int code = -1;
    run("Shelf", 2, "", code);
    return code;
  };
  {
    // The unbroken copy must pass first; otherwise a later failure could come from something other
    // than the damage done on purpose.
    auto [n, out] = check();
    EXPECT_EQ(n, 0) << out;
    EXPECT_EQ(runs(), 0) << log;
  }
  const fs::path cup = gen / "art" / "cup.png";
  const auto size = fs::file_size(cup);
  // The file is still there and still begins like a picture, so finding it or looking at its first
  // bytes is not enough to notice; it has to be decoded.
  fs::resize_file(cup, size / 2);  // cut short, as a killed build leaves it
  {
    auto [n, out] = check();
    EXPECT_EQ(n, 1) << out;
    EXPECT_NE(out.find("sprite \"cup\": image " + cup.string() + " cannot be decoded"), std::string::npos) << out;
    // The check may have logged the same words, so the log is emptied to make sure the message
    // comes from the run.
    log.clear();
    EXPECT_EQ(runs(), 1);
    EXPECT_NE(log.find("sprite \"cup\""), std::string::npos) << log;
  }
  std::ofstream(cup, std::ios::binary) << "not a picture at all";
  EXPECT_EQ(check().first, 1);
  fs::remove(cup);
  {
    auto [n, out] = check();
    EXPECT_EQ(n, 1) << out;
    EXPECT_NE(out.find("no image file " + cup.string()), std::string::npos) << out;
  }
  // The picture is put back so that the single error counted for each layer file below is that
  // file's own. The copy works because cup was removed above; fs::copy refuses to write over an
  // existing file by default.
  fs::copy(bm::defaultGeneratedDir() + "/art/cup.png", cup);

  // Places are given as line and column counted from 1, layers as an index from 0. In the last row
  // the bracket is column 1, "Background" takes 2 to 13, then come a comma and a space, so the 3
  // stands at column 16 and is layer [1].
  const struct {
    const char* text;  // nullptr: no file
    const char* error;
  } layers[] = {
      {nullptr, "sorting_layers.json: cannot be read"},
      {"[\"Background\", \"Default\", \"Default\"]", "layer \"Default\" is listed twice"},
      {"[\"Background\",\n \"Default\",]", "sorting_layers.json:2:"},
      {"[\"Background\", 3, \"Default\"]", "sorting_layers.json:1:16: layer [1] is not a name"},
  };
  for (auto& l : layers) {
    SCOPED_TRACE(l.error);
    // Removed first so that the row with no text really runs without the file, not with the one
    // left by the row or set-up before it.
    fs::remove(dir / "content" / "sorting_layers.json");
    if (l.text) write("content/sorting_layers.json", l.text);
    auto [n, out] = check();
    EXPECT_EQ(n, 1) << out;
    EXPECT_NE(out.find(l.error), std::string::npos) << out;
    log.clear();
    EXPECT_EQ(runs(), 1);
    EXPECT_NE(log.find(l.error), std::string::npos) << log;
  }
}

// A recording that names a scene the game does not have says where, with the name cut short
// (a damaged file may hold megabytes there); one that starts there does not start at all.
TEST_F(RunnerTest, ARecordingNamingAnUnknownSceneIsReportedWithItsLine) {
  write("content/scenes/catalogue.json", R"({"scenes": ["First", "Second"]})");
  write("content/scenes/First.json", kFirst);
  write("content/scenes/Second.json", kSecond);
  // 10 << 20 is 10,485,760 characters, enough for an uncut name to swamp the log.
  const std::string huge(10 << 20, 'X');
  const struct {
    std::string text;
    int code;
    std::string error;
  } cases[] = {
      {"boomanor-input 1\nframe 0 scene Nowhere\n", 2, "rec.input:2: the recording names scene \"Nowhere\""},
      {"boomanor-input 1\nframe 0 scene " + huge + "\n", 2, "rec.input:2: the recording names scene \"XXX"},
      {"boomanor-input 1\nframe 0 scene First\n# a note\nframe 3 scene " + huge + "\n", 1,
       "rec.input:4: the recording names scene \"XXX"},
      {"boomanor-input 1\nframe 0 scene Fi\xffrst\n", 2, "rec.input:2: the scene name \"Fi\\xffrst\" is not valid UTF-8"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.error);
    log.clear();
    write("rec.input", c.text);
    start();
    bm::HeadlessOptions h;
    // No scene is set in the options; the recording's frame 0 line names the one to start with.
    h.replayPath = (dir / "rec.input").string();
    h.frames = 10;
    h.limits.maxFrameSeconds = 60;
    h.limits.maxLoadSeconds = 60;
    std::ostringstream out;
    EXPECT_EQ(bm::runHeadless(h, out), c.code);
    EXPECT_NE(log.find(dir.string() + "/" + c.error), std::string::npos) << log.substr(0, 400);
    // The limit covers the whole log of the run, path included. The message above prints just the
    // first 400 characters, so a failure does not itself print megabytes.
    EXPECT_LT(log.size(), 2000u) << "the name is cut short";
  }
}

TEST_F(RunnerTest, ASceneThatDoesNotLoadIsReportedOnce) {
  write("content/scenes/Broken.json", R"({"scene": "Broken", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  start();
  int code = -1;
  run("Broken", 2, "", code);
  EXPECT_EQ(code, 2);
  size_t count = 0;
  // Searching on from at + 1 steps past the last hit, so one occurrence is not counted twice. One
  // mention is wanted although the failure passes through both the scene load and the runner.
  for (size_t at = log.find("unknown type \"Nope\""); at != std::string::npos; at = log.find("unknown type \"Nope\"", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;
  EXPECT_NE(log.find("there is no scene to go on with"), std::string::npos) << log;
  EXPECT_EQ(log.find("the current scene goes on"), std::string::npos) << log;
}

// Scripts are refused whole, with the line, when a time is not a plain number, when lines
// go back in time, or when a finger goes down again before it was lifted.
TEST(ScriptTest, BadTimesOrderAndFingersAreRefusedWithTheirLine) {
  const struct {
    const char* text;
    const char* error;  // "" = accepted
  } cases[] = {
      {"0x10 tap 1 1\n", "s:1: expected a time"},
      {"1e1 tap 1 1\n", "s:1: expected a time"},
      {"inf tap 1 1\n", "s:1: expected a time"},
      {"1 tap 0x10 1\n", "s:1: expected an x coordinate"},
      {"1.0 tap 1 1\n0.5 tap 1 1\n", "s:2: time goes backwards"},
      {"f10 back\nf9 back\n", "s:2: time goes backwards"},
      {"f10 down 1 1\nf12 down 2 2\n", "s:2: finger 0 is already down"},
      {"f10 down 1 1\nf12 down 2 2 finger 1\n", ""},
      {"f10 down 1 1\nf11 up 1 1\nf12 down 2 2\n", ""},
      {"f10 tap 1 1\nf10 tap 2 2\n", "s:2: finger 0 is already down"},
      {"f10 tap 1 1\nf11 tap 2 2\n", ""},
      {"f0 drag 0 0 to 10 10 over 0.1\nf7 down 1 1\n", "s:2: finger 0 is already down"},
      {"f0 drag 0 0 to 10 10 over 0.1\nf8 down 1 1\n", ""},
      {"f0 down 1 1\nf1 cancel\nf2 down 1 1\n", ""},
      {"f1 scene\nf2 sounds\n", ""},
      {"f1 scene now\n", "s:1: unexpected \"now\""},
      {"f1 sounds all\n", "s:1: unexpected \"all\""},
      // A path the probe line would print must be text: the JSON writer takes nothing else.
      {"f1 back\nf2 probe \"Floor/\xff\xfe\"\n", "s:2: not valid UTF-8"},
      {"f2 probe Floor/Caf\xc3\n", "s:1: not valid UTF-8"},
      {"f2 probe Floor/\xed\xa0\x80\n", "s:1: not valid UTF-8"},  // a surrogate
      {"f2 probe Floor/\xc0\xaf\n", "s:1: not valid UTF-8"},      // an overlong slash
      {"f2 probe \"Floor/Caf\xc3\xa9 \xf0\x9f\x91\xbb\"\n", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // The name "s" leads the messages, and 60 is the frame rate that turns seconds into frames: a
    // drag over 0.1 s lasts six frames, so a new touch is refused at f7 and accepted at f8. A tap
    // holds its finger for its own frame, so a second tap is accepted one frame later.
    const auto s = bm::parseScript(c.text, "s", 60, error);
    if (!c.error[0]) {
      EXPECT_TRUE(s.has_value()) << error;
    } else {
      EXPECT_FALSE(s.has_value());
      // rfind from position 0 can match at the start and nowhere else, so the message has to begin
      // with the script name and the line.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

// Calls the program as main would, in this process. The list is taken by value because the
// argument pointers lead into its strings; the program name is inserted before those pointers are
// taken, as an insert afterwards could move the strings.
int program(std::vector<std::string> args) {
  args.insert(args.begin(), "boomanor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return bm::runProgram(static_cast<int>(argv.size()), argv.data());
}

TEST_F(RunnerTest, AScreenshotPastTheLastFrameIsRefused) {
  // Ten frames are numbered 0 to 9, so frame 10 is one past the last. The second call gives a
  // frame with no screenshot to take there, which is refused with the same code.
  EXPECT_EQ(program({"--headless", "--scene", "SampleScene", "--frames", "10", "--screenshot", (dir / "s.png").string(),
                     "--at-frame", "10"}),
            2);
  EXPECT_FALSE(fs::exists(dir / "s.png"));
  EXPECT_EQ(program({"--headless", "--scene", "SampleScene", "--frames", "10", "--at-frame", "3"}), 2);
}

// A run without a window or a sound device must not pay for SDL's picture, sound and font
// libraries and the dozens more they bring: they open when first used.
TEST_F(RunnerTest, AHeadlessRoomRunsWithoutThePictureSoundAndFontLibraries) {
  if (!bm::mediaOpensOnDemand()) GTEST_SKIP() << "this build links them with the program";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process: tests before this one opened them
  EXPECT_EXIT(
      {
        const int code = program({"--headless", "--scene", "BedRoomScene", "--frames", "2", "--log", "error"});
        const bm::MediaLibrariesOpened during = bm::mediaLibrariesOpened();
        bm::ImagePixels img;
        std::string error;
        const bool decoded = bm::loadImagePixels(bm::defaultGeneratedDir() + "/art/cup.png", img, error);
        const bool opened = bm::mediaLibrariesOpened().pictures;
        std::fprintf(stderr, "run %d, opened during it: pictures %d sound %d text %d; a decode after it: %d (%s), opened %d\n",
                     code, during.pictures, during.sound, during.text, decoded, error.c_str(), opened);
        std::_Exit(code == 0 && !during.pictures && !during.sound && !during.text && decoded && opened ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A killed run never removed its throw-away data folder; the next run does, and leaves
// the folders of runs still going.
TEST_F(RunnerTest, FoldersOfKilledRunsAreRemovedByTheNextRun) {
  // The child exits at once, which gives an id that belonged to a real process and is free again
  // after the wait. A made-up number might belong to something still running.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // its id now names no process
  const fs::path tmp = fs::temp_directory_path();
  const fs::path stale = tmp / ("boomanor-headless-" + std::to_string(child));
  // The parent of this test process is still running, so its id stands for a live run other than
  // our own.
  const fs::path live = tmp / ("boomanor-headless-" + std::to_string(::getppid()));
  // The inner folder makes the clean-up remove a tree, not just an empty folder.
  fs::create_directories(stale / "inside");
  // The parent may own a real folder of this name, so the test deletes it at the end only if it
  // made it.
  const bool liveExisted = fs::exists(live);
  fs::create_directories(live);
  EXPECT_EQ(program({"--headless", "--scene", "SampleScene", "--frames", "1", "--log", "error"}), 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  if (!liveExisted) fs::remove_all(live);
}

}  // namespace
