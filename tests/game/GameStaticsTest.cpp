// A fresh engine is a fresh start for the game's statics too: the hand, the locks, the
// touch events' subscribers and the services' instances.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <vector>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/BgSoundController.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"
#include "game/world/TouchController.h"

using namespace game;

// Checks from two sides that an engine reset also puts the game's static state back to its
// starting values. One test dirties statics through a live frame and by hand, resets the engine
// and reads them back. The other reads the sources under the game folder as text, takes the name
// of a static field from its declaration line and looks for a reset registration of that name in
// the same file. So the first shows the reset working on known fields, and the second notices a
// field that was added without one.
TEST(GameStaticsTest, EngineResetStartsTheGameAfresh) {
  auto* o = bm::world().createObject("Room");
  auto* mover = o->addComponent<ItemMover>();
  auto* main = o->addComponent<MainScript>();
  o->addComponent<SoundManager>();
  bm::Engine::get().frame(1.0f / 60);
  // These asserts show that the frame really filled the statics. Without them the checks after the
  // reset could pass on values that were empty all along.
  ASSERT_EQ(ItemMover::instance.get(), mover);
  ASSERT_EQ(MainScript::instance.get(), main);
  ASSERT_FALSE(MainScript::OnMouseDown.empty()) << "the hand listens while enabled";

  // Each value set here differs from the one expected after the reset, so a static that is skipped
  // shows up as a failure.
  GameManager::Instance().ForUI = true;
  ItemMover::stop = true;
  ItemMover::selectedItem = o;
  ItemMover::previousPosition = {1, 2, 0};
  CameraController::stop = true;
  TouchController::IsStop = true;
  TouchController::touches.emplace_back(0, bm::ObjectRef(o));
  MainScript::maxHeightFromCenter = 4;
  MainScript::OnMouseMoved.subscribe([] {});
  MainScript::OnMouseEnded.subscribe([] {});

  // The reset ends the world that owns the room object and its components, so o, mover and main
  // must not be used below this point.
  bm::Engine::reset();

  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(ItemMover::selectedItem);
  EXPECT_EQ(ItemMover::previousPosition, bm::Vec3{});
  EXPECT_FALSE(CameraController::stop);
  EXPECT_FALSE(TouchController::IsStop);
  EXPECT_TRUE(TouchController::touches.empty());
  EXPECT_EQ(MainScript::maxHeightFromCenter, 0.0f);
  EXPECT_TRUE(MainScript::OnMouseDown.empty());
  EXPECT_TRUE(MainScript::OnMouseMoved.empty());
  EXPECT_TRUE(MainScript::OnMouseEnded.empty());
  EXPECT_FALSE(ItemMover::instance);
  EXPECT_FALSE(MainScript::instance);
  EXPECT_FALSE(SoundManager::instance);
  EXPECT_EQ(BgSoundController::Instance(), nullptr);
  EXPECT_FALSE(CameraController::instance);
  EXPECT_FALSE(TouchController::instance);
}

// Every static field of the game's classes sits beside its reset registration, so none can
// be left behind by a fresh engine. A new one without it fails here, naming file and field.
namespace {
// The cast matters because isalnum is undefined for a negative char, which a non-ASCII byte in a
// source file can be.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The field a "static inline" declaration line defines, or "" (functions, constants, the
// registrations themselves).
std::string staticFieldOf(const std::string& line) {
  const size_t at = line.find("static inline ");
  if (at == std::string::npos || line.find("constexpr") != std::string::npos ||
      line.find("ResetWithEngine") != std::string::npos)
    return "";
  // The declarator ends at the first '=', '{' or ';' outside <...> and (...); a '(' at the
  // top level before it makes it a function.
  int depth = 0;
  size_t stop = std::string::npos;
  // Depth counts open angle brackets and parentheses, so separators inside template arguments are
  // passed over. In "static inline std::vector<int> touches;" the depth rises to 1 at '<', returns
  // to 0 at '>', and the scan stops at ';'.
  for (size_t i = at; i < line.size() && stop == std::string::npos; ++i) {
    const char c = line[i];
    if (c == '<' || c == '(') {
      if (c == '(' && depth == 0) return "";
      ++depth;
    } else if ((c == '>' || c == ')') && depth > 0) {
      --depth;
    } else if (depth == 0 && (c == '=' || c == '{' || c == ';')) {
      stop = i;
    }
  }
  if (stop == std::string::npos) return "";
  // Walks back from the stop over spaces to the end of the name, then over word characters to its
  // start. For "static inline bool stop = false;" the scan halts at '=', and the walk returns
  // "stop".
  size_t e = stop;
  while (e > at && !isWordChar(line[e - 1])) --e;
  size_t b = e;
  while (b > at && isWordChar(line[b - 1])) --b;
  return line.substr(b, e - b);
}

bool registered(const std::vector<std::string>& lines, const std::string& name) {
  for (const auto& l : lines) {
    const size_t r = l.find("ResetWithEngine");
    if (r == std::string::npos) continue;
    const size_t open = l.find('{', r);
    if (open == std::string::npos) continue;
    // Reads the first target after the brace and keeps what follows its last "::". From
    // "{&ItemMover::stop}" it reads "ItemMover::stop" and compares "stop".
    size_t b = open + 1;
    while (b < l.size() && (l[b] == ' ' || l[b] == '&')) ++b;
    size_t e = b;
    while (e < l.size() && (isWordChar(l[e]) || l[e] == ':')) ++e;
    std::string target = l.substr(b, e - b);
    if (const size_t colons = target.rfind("::"); colons != std::string::npos) target = target.substr(colons + 2);
    if (target == name) return true;
  }
  return false;
}
}  // namespace

TEST(GameStaticsTest, EveryStaticFieldOfTheGameIsResetWithTheEngine) {
  namespace fs = std::filesystem;
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(std::string(BM_SOURCE_DIR) + "/game")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::vector<std::string> lines;
    // The whole file is read before any field is checked, because a registration may stand above
    // or below its field.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (const auto& l : lines) {
      const std::string name = staticFieldOf(l);
      if (name.empty()) continue;
      EXPECT_TRUE(registered(lines, name)) << e.path().string() << ": static " << name
                                           << " has no bm::ResetWithEngine beside it (engine/core/StaticReset.h)";
      ++checked;
    }
  }
  // Guards the scan itself: if the declarations were no longer recognised, the loop would check
  // nothing and still pass.
  EXPECT_GT(checked, 10) << "the scan found the game's statics";
}
