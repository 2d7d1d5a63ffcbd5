// Live reload tried as someone laying out a room uses it: the real program runs headless
// with --watch on a copy of the content, and the test edits the copy while it runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "app/LiveReload.h"
#include "app/Program.h"
#include "app/Setup.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/world/CameraController.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Saved the way an editor saves: a whole new file moved over the old one.
void save(const fs::path& p, const std::string& text) {
  const fs::path tmp = p.string() + ".saving";
  std::ofstream(tmp) << text;
  fs::rename(tmp, p);
}

int lineOf(const std::string& text, size_t at) {
  int line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// A scratch folder holding a copy of the game's content in content/.
fs::path copyOfContent(const std::string& label) {
  const fs::path dir = fs::path(::testing::TempDir()) / (label + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(BM_SOURCE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  return dir;
}

// The build's generated folder, in dir/generated, as much of it as a headless run reads: the
// pictures' descriptions and the sounds (a headless run draws no picture).
void copyGenerated(const fs::path& dir) {
  fs::create_directories(dir / "generated/art/2x");
  fs::copy(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json", dir / "generated/art/manifest.json");
  for (const char* sub : {"sounds", "music"})
    fs::copy(std::string(BM_GENERATED_CONTENT_DIR) + "/" + sub, dir / "generated" / sub, fs::copy_options::recursive);
}

TEST(LiveReload, AnEditedSceneShowsWithinASecondAndABrokenOneKeepsTheLastGoodVersion) {
  SKIP_WITHOUT_ART();
  const fs::path dir = copyOfContent("live-reload");
  const fs::path scene = dir / "content/scenes/SampleScene.json";
  const std::string original = readAll(scene);
  const std::string shelf = "\"name\": \"Shelf\", \"position\": [3, -0.2]";
  const size_t at = original.find(shelf);
  ASSERT_NE(at, std::string::npos) << "the sample scene's shelf has moved: update the test";
  std::string moved = original, broken = original;
  moved.replace(at, shelf.size(), "\"name\": \"Shelf\", \"position\": [4.5, -0.2]");
  broken.replace(at, shelf.size(), "\"name\": \"Shelf\", \"position\": [6, -0.2],,");

  {
    std::ofstream s(dir / "probe.script");
    for (int f = 5; f < 200; f += 5) s << "f" << f << " probe Room/Shelf\n";
  }
  const std::string cmd = std::string(BM_GAME_EXE) + " --headless --watch --content " + (dir / "content").string() +
                          " --scene SampleScene --frames 200 --script " + (dir / "probe.script").string() + " 2>" +
                          (dir / "log.txt").string();
  FILE* run = ::popen(cmd.c_str(), "r");
  ASSERT_NE(run, nullptr);
  // 0: the scene as it was, then moved; 1: waiting for the move; 2: broken, the move stays.
  int stage = 0;
  long savedAt = -1, seenAt = -1, brokenAt = -1;
  int probesAfterBreak = 0;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, run)) {
    const auto j = nlohmann::json::parse(buf, nullptr, false);
    if (!j.is_object() || !j.contains("probe") || j.contains("late")) continue;
    const float x = j["position"][0].get<float>();
    const long frame = j["frame"].get<long>();
    if (stage == 0) {
      EXPECT_FLOAT_EQ(x, 3.0f) << "frame " << frame;
      save(scene, moved);
      savedAt = frame;
      stage = 1;
    } else if (stage == 1) {
      if (x == 3.0f) continue;
      EXPECT_FLOAT_EQ(x, 4.5f) << "frame " << frame;
      seenAt = frame;
      save(scene, broken);
      brokenAt = frame;
      stage = 2;
    } else if (++probesAfterBreak <= 20) {
      EXPECT_FLOAT_EQ(x, 4.5f) << "the last good version goes on after the file broke (frame " << frame << ")";
    }
  }
  const int exit = ::pclose(run);
  const std::string log = readAll(dir / "log.txt");
  EXPECT_EQ(exit, 0) << log;
  ASSERT_GE(seenAt, 0) << "the moved shelf never showed\n" << log;
  // A second at the game's 60 frames a second (a probe every 5 frames rounds up).
  EXPECT_LE(seenAt - savedAt, 65);
  EXPECT_GT(brokenAt, 0);
  EXPECT_GE(probesAfterBreak, 20) << "the run ended too soon to see the broken file kept out";
  // The error names the file and the place in it.
  const std::string place = scene.string() + ":" + std::to_string(lineOf(broken, at)) + ":";
  EXPECT_NE(log.find(place), std::string::npos) << "no " << place << " in\n" << log;
  fs::remove_all(dir);
}

}  // namespace

// The program's own process, as the desktop game runs with --watch: a headless session on
// the options' folders, a scene loaded, and live reload watching those folders.
class WatchedRun {
  bm::HeadlessSession run_;  // first made, last gone

 public:
  WatchedRun(const bm::SetupOptions& o, const char* scene) : run_(o, "live-reload") {
    if (!run_.ok() || !bm::scenes().loadSceneNow(scene, errors)) return;
    reload.emplace(bm::assets().sourceRoot(), bm::assets().generatedRoot(), bm::RebuildTools{});
    ok = reload->start(errors);
  }
  // One frame as the program runs it: changed files first.
  void frame() {
    reload->poll();
    bm::Engine::get().frame(bm::Time::kFixedStep);
  }
  bool ok = false;
  std::string errors;
  std::optional<bm::LiveReload> reload;
};

// In the program's own process, as the desktop game runs it: a room panned away from its
// start stays panned across a reload, and a template broken under it is shown on the
// screen with its place while the room goes on.
TEST(LiveReload, ARoomReloadedKeepsItsCameraAndABrokenTemplateIsShownWithItsPlace) {
  SKIP_WITHOUT_ART();
  const fs::path dir = copyOfContent("live-reload-room");
  bm::SetupOptions o;
  o.contentDir = (dir / "content").string();
  {
    WatchedRun w(o, "BedRoomScene");
    ASSERT_TRUE(w.ok) << w.errors;
    bm::LiveReload& reload = *w.reload;
    auto frame = [&w] { w.frame(); };
    for (int i = 0; i < 5; ++i) frame();
    auto* cc = game::CameraController::instance.get();
    ASSERT_NE(cc, nullptr);
    const float panned = (cc->minimum_CameraX + cc->maximum_CameraX) * 0.5f + 1.0f;
    bm::Camera* cam = bm::Camera::main();
    const bm::Vec3 start = cam->object()->position();
    ASSERT_GT(std::abs(panned - start.x), 0.5f) << "pan somewhere the room does not start";
    cam->object()->setPosition({panned, start.y, start.z});
    bm::renderer().debugOverlay().setShowGrid(true);
    frame();

    const fs::path scene = dir / "content/scenes/BedRoomScene.json";
    save(scene, readAll(scene));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(reload.sceneReloads(), 1);
    EXPECT_TRUE(reload.problems().empty()) << reload.problems();
    ASSERT_NE(bm::Camera::main(), nullptr);
    EXPECT_NEAR(bm::Camera::main()->object()->position().x, panned, 0.01f) << "the camera stays where it was";
    EXPECT_TRUE(bm::renderer().debugOverlay().showGrid()) << "and the overlay keeps its view";

    // The cup's template loses a brace on its third line.
    const fs::path cup = dir / "content/templates/cup.json";
    std::string text = readAll(cup);
    const size_t third = text.find('\n', text.find('\n') + 1) + 1;
    text.insert(third, "{{\n");
    save(cup, text);
    bm::SceneObject* before = bm::world().find("Floor");
    ASSERT_NE(before, nullptr);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(reload.sceneReloads(), 1) << "nothing of the broken load runs";
    EXPECT_EQ(bm::world().find("Floor"), before) << "the room as it was goes on";
    const std::string place = cup.string() + ":3:";
    EXPECT_NE(reload.problems().find(place), std::string::npos) << reload.problems();
    EXPECT_NE(bm::renderer().debugOverlay().notice().find(place), std::string::npos) << "shown on the screen";

    // Mended: the room loads again and the notice goes.
    save(cup, readAll(BM_SOURCE_CONTENT_DIR "/templates/cup.json"));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(reload.sceneReloads(), 2);
    EXPECT_EQ(bm::renderer().debugOverlay().notice(), "");
  }
  fs::remove_all(dir);
}

// A picture's description and a sound change in place: whoever holds them sees the new ones
// without a reload of the room; a broken manifest keeps every picture as it was.
TEST(LiveReload, APictureAndASoundChangeInPlaceAndABrokenManifestKeepsThePictures) {
  SKIP_WITHOUT_ART();
  const fs::path dir = fs::path(::testing::TempDir()) / ("live-reload-art-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  copyGenerated(dir);
  bm::SetupOptions o;
  o.generatedDir = (dir / "generated").string();
  {
    WatchedRun w(o, "SampleScene");
    ASSERT_TRUE(w.ok) << w.errors;
    bm::LiveReload& reload = *w.reload;
    auto* shelf = bm::world().findPath("Room/Shelf")->getComponent<bm::SpriteRenderer>();
    ASSERT_NE(shelf, nullptr);
    const bm::Sprite held = shelf->sprite;
    ASSERT_EQ(held->width, 360);
    const bm::AudioClipPtr click = bm::assets().get<bm::AudioClip>("button_click");
    ASSERT_NE(click, nullptr);
    const float clickLength = click->length;

    const fs::path manifest = dir / "generated/art/manifest.json";
    const std::string original = readAll(manifest);
    auto m = nlohmann::json::parse(original);
    m["sprites"]["shelf"]["size"] = {400, 60};
    m["sprites"]["shelf"]["hires"]["tiles"][0]["to"] = 800;
    m["sprites"]["shelf"]["hires"]["tiles"][0]["width"] = 800;
    save(manifest, m.dump(1));
    // The build writes the sound anew: here another, longer one.
    fs::copy_file(dir / "generated/sounds/boo.wav", dir / "generated/sounds/button_click.wav.new");
    fs::rename(dir / "generated/sounds/button_click.wav.new", dir / "generated/sounds/button_click.wav");
    reload.poll();
    EXPECT_EQ(shelf->sprite, held) << "the same picture, not a new one";
    EXPECT_EQ(held->width, 400);
    EXPECT_GT(click->length, clickLength + 0.1f);
    EXPECT_EQ(reload.sceneReloads(), 0) << "no reload of the room for a picture or a sound";

    // A manifest cut short: the pictures stay as they were, and the place is shown.
    save(manifest, original.substr(0, original.size() / 2));
    reload.poll();
    EXPECT_EQ(held->width, 400);
    EXPECT_NE(reload.problems().find(manifest.string() + ":"), std::string::npos) << reload.problems();
    save(manifest, original);
    reload.poll();
    EXPECT_EQ(held->width, 360);
    EXPECT_EQ(reload.problems(), "");
  }
  fs::remove_all(dir);
}

// An SVG saved under --watch goes through the build's own steps for that one file (the
// commands of content/CMakeLists.txt, named by the build folder): its pictures and the
// manifest are made anew, and the sprite in use changes in place. A broken SVG is refused
// with the converter's reason and leaves the last good picture.
TEST(LiveReload, ASavedSvgIsDrawnByTheBuildsOwnStepsAndABrokenOneLeavesTheLastPicture) {
  SKIP_WITHOUT_ART();
  const bm::RebuildTools tools = bm::findRebuildTools();
  ASSERT_TRUE(tools.known()) << "the build folder names its content tools (boomanor-rebuild.txt)";
  const fs::path dir = copyOfContent("live-reload-svg");
  copyGenerated(dir);
  bm::SetupOptions o;
  o.contentDir = (dir / "content").string();
  o.generatedDir = (dir / "generated").string();
  {
    bm::HeadlessSession run(o, "live-reload");
    ASSERT_TRUE(run.ok());
    std::string errors;
    ASSERT_TRUE(bm::scenes().loadSceneNow("SampleScene", errors)) << errors;
    bm::LiveReload reload(bm::assets().sourceRoot(), bm::assets().generatedRoot(), tools);
    ASSERT_TRUE(reload.start(errors)) << errors;
    const bm::Sprite held = bm::world().findPath("Room/Shelf")->getComponent<bm::SpriteRenderer>()->sprite;
    ASSERT_EQ(held->width, 360);
    // Until the steps have run and their files have been read (a few seconds at the most).
    auto settle = [&] {
      for (int i = 0; i < 1000; ++i) {
        reload.poll();
        if (i > 2 && !reload.building()) break;
        usleep(10000);
      }
      reload.poll();
    };

    const fs::path svg = dir / "content/art/shelf.svg";
    std::string text = readAll(svg);
    const std::string size = "width=\"360\" height=\"60\" viewBox=\"0 0 360 60\"";
    ASSERT_NE(text.find(size), std::string::npos);
    text.replace(text.find(size), size.size(), "width=\"420\" height=\"60\" viewBox=\"0 0 360 60\"");
    save(svg, text);
    settle();
    EXPECT_EQ(reload.problems(), "");
    EXPECT_EQ(held->width, 420) << "the sprite in use has the new size";
    EXPECT_TRUE(fs::exists(dir / "generated/art/shelf.png"));
    EXPECT_TRUE(fs::exists(dir / "generated/art/2x/shelf.tiles"));

    const auto drawn = fs::last_write_time(dir / "generated/art/shelf.png");
    save(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"");
    settle();
    EXPECT_NE(reload.problems().find(svg.string()), std::string::npos) << reload.problems();
    EXPECT_EQ(fs::last_write_time(dir / "generated/art/shelf.png"), drawn) << "the last good picture stays";
    EXPECT_EQ(held->width, 420);
  }
  fs::remove_all(dir);
}

// --watch is for a game being made and played: the checker, the monkey and a replay refuse it.
TEST(LiveReload, WatchGoesOnlyWithAPlayedGame) {
  const std::vector<std::vector<std::string>> refused = {
      {"--check", "--watch"},
      {"--headless", "--monkey", "10", "--scene", "SampleScene", "--watch"},
      {"--headless", "--replay", "some.input", "--watch"},
  };
  for (const auto& args : refused) {
    std::vector<std::string> words = {"boomanor"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    EXPECT_EQ(bm::runProgram(static_cast<int>(argv.size()), argv.data()), 2) << words[1];
  }
}
