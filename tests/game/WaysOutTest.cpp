// The content checker refuses a way out of a scene that leads nowhere: a room button whose
// move names a scene the catalogue lacks, a field naming such a scene, a button bound to an
// operation nobody declares. And the --safe-area option's reading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentCheck.h"
#include "game/core/GameStatics.h"

namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, so a test can write straight into a folder that does not
// exist yet.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(WaysOut, TheCheckerNamesFileAndObjectOfEveryWayOutThatLeadsNowhere) {
  const fs::path dir = fs::temp_directory_path() / ("bm-waysout-" + std::to_string(getpid()));
  fs::remove_all(dir);
  // Room and HallScene are the only places to go. Of the buttons below only ToHall leads to one of
  // them; OutDoorScene and Attic are not listed, and no component of Moves declares FlyAway. That
  // makes three errors.
  write(dir / "scenes/catalogue.json", R"({"scenes": ["Room", "HallScene"]})");
  write(dir / "scenes/HallScene.json", R"({"objects": []})");
  write(dir / "scenes/Room.json", R"({"objects": [
    {"name": "Moves", "components": [{"type": "OutBedButton"}, {"type": "HallSceneButton"},
                                     {"type": "BackButtonScript", "goToSceneName": "Attic"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "ToYard", "components": [{"type": "RectTransform"}, {"type": "Button",
        "onClick": [{"object": "Moves", "call": "OutDoorScene"}]}]},
      {"name": "ToHall", "components": [{"type": "RectTransform"}, {"type": "Button",
        "onClick": [{"object": "Moves", "call": "HallScene"}]}]},
      {"name": "Fly", "components": [{"type": "RectTransform"}, {"type": "Button",
        "onClick": [{"object": "Moves", "call": "FlyAway"}]}]}]}]})");
  // The engine and the game's statics are shared by the whole process, so what another test left
  // there is cleared before the setup.
  bm::Engine::reset();
  game::resetGameStatics();
  bm::SetupOptions o;
  o.headless = true;
  o.dataDir = (dir / "data").string();
  bm::setupEngine(o);
  // The findings are read from the stream, so the log is silenced for the length of the check and
  // put back to Info after it.
  bm::Log::setLevel(bm::LogLevel::Off);
  std::ostringstream out;
  const int errors = bm::checkContent(dir.string(), bm::defaultGeneratedDir(), out);
  bm::Log::setLevel(bm::LogLevel::Info);
  const std::string report = out.str();
  EXPECT_EQ(errors, 3) << report;
  struct Want {
    const char* object;
    const char* what;
  };
  // File, object and name have to stand in the same line of the report, in whatever order. Three
  // separate mentions would not tell a reader where the fault is.
  for (const Want& w : {Want{"Canvas/ToYard", "\"OutDoorScene\""}, Want{"Moves", "\"Attic\""},
                        Want{"Canvas/Fly", "\"FlyAway\""}}) {
    bool found = false;
    // The search reads the stream to its end, so every wanted entry starts with a new one.
    std::istringstream lines(report);
    for (std::string l; std::getline(lines, l);)
      found |= l.find("Room.json") != std::string::npos && l.find(w.object) != std::string::npos &&
               l.find(w.what) != std::string::npos;
    EXPECT_TRUE(found) << w.object << " " << w.what << " in\n" << report;
  }
  EXPECT_EQ(report.find("ToHall"), std::string::npos) << "the hall is catalogued";
  bm::Engine::reset();
  fs::remove_all(dir);
}

TEST(WaysOut, TheSafeAreaOptionTakesFourPixelValues) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Fractions are accepted and a position may be 0, but a width of 0 or a negative position is
  // refused, as are three values, five values, words and an empty text.
  const Case cases[] = {{"44,0,1192,720", true}, {"0.5,0,100.5,50", true}, {"44,0,1192", false},
                        {"44,0,0,720", false},   {"a,b,c,d", false},       {"1,2,3,4,5", false},
                        {"-1,0,10,10", false},   {"", false}};
  for (const Case& c : cases) {
    bm::SetupOptions o;
    std::string err;
    EXPECT_EQ(bm::parseSafeArea(c.text, o, err), c.ok) << c.text;
    // An accepted text must leave a width in the options, and a refused one must leave a message.
    if (c.ok) EXPECT_GT(o.safeW, 0) << c.text;
    else EXPECT_FALSE(err.empty()) << c.text;
  }
}

}  // namespace
