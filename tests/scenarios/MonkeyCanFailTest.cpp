// The monkey can fail: small rooms, each with one behaviour that breaks one of the room's
// rules on purpose (a lock never cleared, an item nudged off its point, a fall onto the
// wrong strip, a slow frame...), and the monkey must report that rule. The same room with
// nothing broken must pass, and a failure must replay to the same failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include "ScenarioRunner.h"
#include "app/Headless.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Setup.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/activities/CellDoorHandler.h"
#include "game/activities/LockerObject.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameManager.h"
#include "game/world/CameraController.h"
#include "game/world/PlacingObjectData.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace {

namespace fs = std::filesystem;
using game::Interactable;
using game::ItemMover;

// No finger down and nothing selected. The faults below wait for this, so they break a room at
// rest and not a drag under way.
bool idleHand() { return bm::input().touchCount() == 0 && !ItemMover::selectedItem; }

// A fault that acts once the room has settled (falls and landings take half a second),
// so what it breaks stays broken until the monkey's rules look.
struct Fault : bm::Behaviour {
  // Counts idle frames in a row; a touch, a held item or the drag lock sets it back to 0.
  int settled = 0;
  // Turns true on the 61st idle frame in a row, about a second at 60 frames a second. It counts as
  // it answers, so it must be called exactly once per update.
  bool quiet() {
    settled = idleHand() && !ItemMover::stop ? settled + 1 : 0;
    return settled > 60;
  }
};

std::vector<Interactable*> items() { return bm::world().findObjectsOfType<Interactable>(); }

// Gives null when nothing is at the path, which happens once an item has been moved to another
// parent; the callers test for it.
bm::SceneObject* find(const char* path) { return bm::world().findPath(path); }

// ---- the faults, one per rule ----
struct FaultKeepsDragLock : bm::Behaviour {
  void onUpdate() override {
    // Set again on each idle update, so a lock cleared elsewhere comes back by the next one.
    if (idleHand()) ItemMover::stop = true;
  }
};
// Not a fault: long after the last finger, a thing moves to its place by itself (as a seed
// bag does once it has poured) and holds the drag lock for the quarter second it takes.
struct TakesDragLockBriefly : bm::Behaviour {
  float idle = 0;
  float held = -1;
  void onUpdate() override {
    if (!idleHand()) {
      idle = 0;
      return;
    }
    const float dt = bm::gameTime().deltaTime();
    idle += dt;
    if (held >= 0) {
      if ((held += dt) > 0.25f) {
        ItemMover::stop = false;
        held = -1;
        idle = 0;
      }
    } else if (idle > 3.5f && !ItemMover::stop) {
      ItemMover::stop = true;
      held = 0;
    }
  }
};
struct FaultKeepsCameraLock : bm::Behaviour {
  void onUpdate() override {
    if (idleHand()) game::CameraController::stop = true;
  }
};
struct FaultKeepsItemInHand : bm::Behaviour {
  void onUpdate() override {
    // Once this is set idleHand() is false, so the fault does not act again until the selection is
    // cleared. With the ball away from Floor, find() gives null and nothing is held.
    if (idleHand()) ItemMover::selectedItem = find("Floor/Ball");
  }
};
struct FaultSlidesOffPoint : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* it : items())
      if (it->ChildOfPAO && it->object()->parent() && it->object()->parent()->name().rfind("P", 0) == 0)
        it->object()->setLocalPosition({0.6f, 0, 0});
  }
};
struct FaultCrowdsPoint : Fault {
  void onUpdate() override {
    bm::SceneObject* p2 = find("Shelf/Area/P2");
    // quiet() stands first so that it counts the frame whether or not P2 is found.
    if (!quiet() || !p2) return;
    for (const char* path : {"Floor/Ball", "Floor/Pumpkin"})
      if (auto* o = find(path)) {
        o->setParent(p2);
        o->setLocalPosition({0, 0, 0});
        o->getComponent<Interactable>()->ChildOfPAO = true;
      }
  }
};
struct FaultSinksBelowFloor : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* it : items()) {
      bm::SceneObject* o = it->object();
      const float y = o->position().y;
      // The sunken heights match neither strip, so an item sinks once and stays there.
      if (!it->ChildOfPAO && (std::fabs(y + 1.0f) < 0.01f || std::fabs(y + 3.5f) < 0.01f))
        o->setPosition({o->position().x, y - 1.5f, 0});
    }
  }
};
struct FaultSlowsTime : bm::Behaviour {
  void onUpdate() override {
    if (idleHand()) bm::gameTime().setTimeScale(0.5f);
  }
};
struct FaultKeepsForUI : bm::Behaviour {
  void onUpdate() override {
    if (idleHand()) game::GameManager::Instance().ForUI = true;
  }
};
// The strips are stacked: one that sank from the back strip into the front one touches a
// strip, but no drop left it there.
struct FaultSinksIntoStripBelow : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* it : items()) {
      bm::SceneObject* o = it->object();
      if (!it->ChildOfPAO && std::fabs(o->position().y + 1.0f) < 0.01f) o->setPosition({o->position().x, -3.0f, 0});
    }
  }
};
struct FaultLosesPosition : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    if (auto* o = find("Floor/Ball")) o->setPosition({std::nanf(""), 0, 0});
  }
};
struct FaultStrandsItem : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    if (auto* o = find("Floor/Ball")) o->getComponent<Interactable>()->ChildOfPAO = true;
  }
};
// What a reset that forgets to seat the tray's own areas again leaves behind.
struct FaultSwitchesOffCarriedArea : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    if (auto* o = find("Floor/Tray/Area"))
      if (auto* c = o->getComponent<bm::Collider>()) c->setEnabled(false);
  }
};
// What a tool's routine that forgets to give its thing back leaves behind: the ball lying on
// the floor that can no longer be picked, though nothing shut holds it.
struct FaultLeavesItemLocked : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    if (auto* o = find("Floor/Ball")) o->getComponent<Interactable>()->isAllowToDrag = false;
  }
};
// Takes what rests on the back strip to the front one. The item still lies on a valid strip, so
// the rule about being on no strip cannot catch it; only the one about the nearer strip can. The
// Pumpkin starts at y -1 and is the first candidate.
struct FaultFallsToFarStrip : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* it : items()) {
      bm::SceneObject* o = it->object();
      if (!it->ChildOfPAO && std::fabs(o->position().y + 1.0f) < 0.01f) o->setPosition({o->position().x, -3.5f, 0});
    }
  }
};
struct FaultShrinks : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    // Applies to placed items too, so the cup on the shelf shrinks with the floor things.
    for (auto* it : items()) it->object()->setLocalScale({0, 0, 0});
  }
};
struct FaultLosesItem : bm::Behaviour {
  void onUpdate() override {
    // x = 900 is far beyond the stops at -9 and 9. No settling time is needed, since the ball is
    // put back there on each idle update while it belongs to Floor.
    if (idleHand())
      if (auto* o = find("Floor/Ball")) o->setPosition({900, 0, 0});
  }
};
// Sleeps 0.4 s on each 120th frame, above the 0.25 s limit set in options(). It ignores the hand,
// as a slow frame is a fault at any time.
struct FaultSlowFrame : bm::Behaviour {
  int frames = 0;
  void onUpdate() override {
    if (++frames % 120 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
};
// The sleep sits in onCreate so that it falls within the scene's load and not in a frame; 0.8 s is
// above the 0.5 s load limit.
struct FaultSlowLoad : bm::Behaviour {
  void onCreate() override { std::this_thread::sleep_for(std::chrono::milliseconds(800)); }
};

// ---- faults planted in the real rooms (cupboards, cells, characters and their panel) ----
std::vector<game::CharacterManager*> characters() { return bm::world().findObjectsOfType<game::CharacterManager>(true); }

// Everything lying in a shut cupboard can be taken.
struct FaultOpensShutCupboard : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* l : bm::world().findObjectsOfType<game::LockerObject>())
      if (l->CurrentState() == game::lockerState::close && !l->isSwinging())
        for (auto& a : l->arrayOfAreaUnderConsidration)
          if (a)
            for (auto* it : a->object()->getComponentsInChildren<Interactable>()) it->isAllowToDrag = true;
  }
};
// The cell shows itself shut while what it holds can still be taken.
struct FaultShowsCellShut : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* c : bm::world().findObjectsOfType<game::CellDoorHandler>())
      if (!c->isWorking() && c->OpenState) c->OpenState->object()->setActive(false);
  }
};
struct FaultCharacterForgetsPanel : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* c : characters()) c->isInCharacterBar = false;
  }
};
struct FaultClosedPanelDraggable : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    for (auto* c : characters())
      if (c->isInCharacterBar) c->isAllowToDrag = true;
  }
};
// Takes the first character out of the panel and leaves it at `where`.
template <int X, int Y>
struct FaultMovesCharacter : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    auto cs = characters();
    if (cs.empty()) return;
    game::CharacterManager* c = cs.front();
    c->object()->setParent(nullptr);
    c->isInCharacterBar = false;
    c->ChildOfPAO = false;
    c->object()->setPosition({static_cast<float>(X), static_cast<float>(Y), c->object()->position().z});
  }
};
using FaultCharacterLeaves = FaultMovesCharacter<900, 0>;
using FaultCharacterFloats = FaultMovesCharacter<0, 3>;
// The panel's slide never ends: it is started, its tweens are dropped, and the camera lock
// the slide took is let go, so only the panel's own rule can see it.
struct FaultPanelStuckOpening : Fault {
  bool done = false;
  void onUpdate() override {
    auto* bar = game::CharacterBarController::instance.get();
    if (!bar) return;
    if (done) {
      game::CameraController::stop = false;
      return;
    }
    if (!quiet()) return;
    bar->OpenPanel();
    bm::tweens().kill(bar->object());
    if (auto* cam = bm::world().findPath("Main Camera")) bm::tweens().kill(cam);
    game::CameraController::stop = false;
    done = true;
  }
};
struct FaultPanelStuckClosing : Fault {
  int step = 0;
  void onUpdate() override {
    auto* bar = game::CharacterBarController::instance.get();
    if (!bar) return;
    if (step == 2) {
      game::CameraController::stop = false;
      return;
    }
    if (!quiet()) return;
    if (step == 0 && !bar->object()->activeSelf()) {
      bar->OpenPanel();
      step = 1;
    } else if (step == 1 && bar->isCharacterPanelOpen) {
      bar->ClosePanel();
      bm::tweens().kill(bar->object());
      if (auto* cam = bm::world().findPath("Main Camera")) bm::tweens().kill(cam);
      game::CameraController::stop = false;
      step = 2;
    }
  }
};
struct FaultCharacterLosesPosition : Fault {
  void onUpdate() override {
    if (!quiet()) return;
    auto cs = characters();
    if (!cs.empty()) cs.front()->object()->setPosition({std::nanf(""), 0, 0});
  }
};

// A room small enough to read: two floor strips, a shelf with two points, three things.
std::string room(const std::string& name, const std::string& fault) {
  std::string faultObject =
      fault.empty() ? "" : R"(, {"name": "Fault", "components": [{"type": ")" + fault + R"("}]})";
  return R"({"scene": ")" + name + R"(", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5.4}, {"type": "CameraController"}]},
  {"name": "Background", "components": [{"type": "SpriteRenderer", "sprite": "bedroom_bg", "sortingLayerName": "Background"}]},
  {"name": "MainScript", "components": [{"type": "MainScript", "bgTransform": "Background", "minimumSortingOrderForScene": 10}]},
  {"name": "LeftStop", "position": [-9, 0]},
  {"name": "RightStop", "position": [9, 0]},
  {"name": "ItemMover", "components": [{"type": "ItemMover", "leftStop": "LeftStop", "rightStop": "RightStop",
                                        "interactableLayer": ["InteractableObject"]}]},
  {"name": "Shelf", "position": [0, 1.5], "children": [
    {"name": "Area", "components": [{"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true},
                                    {"type": "PlacingObjectData", "isAutoGet": true}],
     "children": [
       {"name": "P1", "position": [-1, 0], "children": [
         {"name": "Cup",
          "components": [{"type": "SpriteRenderer", "sprite": "cup", "sortingOrder": 2}, {"type": "BoxCollider2D"},
                         {"type": "Interactable", "ChildOfPAO": true, "arrayOfAreasToCollideWith": ["Shelf/Area"]}]}]},
       {"name": "P2", "position": [1, 0]}]}]},
  {"name": "Floor", "children": [
    {"name": "GroundBack", "tag": "Ground", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [18, 0.8], "isTrigger": true}]},
    {"name": "GroundFront", "tag": "Ground", "position": [0, -3.5], "components": [{"type": "BoxCollider2D", "size": [18, 1.2], "isTrigger": true}]},
    {"name": "Ball", "position": [2, -3.5],
     "components": [{"type": "SpriteRenderer", "sprite": "ball"}, {"type": "BoxCollider2D"},
                    {"type": "Interactable", "isAlreadyOnGround": true, "arrayOfAreasToCollideWith": ["Shelf/Area"]}]},
    {"name": "Pumpkin", "position": [-3, -1],
     "components": [{"type": "SpriteRenderer", "sprite": "pumpkin"}, {"type": "BoxCollider2D"},
                    {"type": "Interactable", "isAlreadyOnGround": true, "arrayOfAreasToCollideWith": ["Shelf/Area"]}]},
    {"name": "Tray", "position": [-6, -3.5],
     "components": [{"type": "SpriteRenderer", "sprite": "cup"}, {"type": "BoxCollider2D", "size": [1.6, 1.6]},
                    {"type": "Interactable", "isAlreadyOnGround": true, "arrayOfAreasToCollideWith": ["Shelf/Area"]}],
     "children": [
       {"name": "Area", "position": [0, 0.5], "components": [{"type": "BoxCollider2D", "size": [1.6, 0.6], "isTrigger": true},
                                                           {"type": "PlacingObjectData", "isAutoGet": true}],
        "children": [{"name": "P", "position": [0, 0]}]}]}]})" +
         faultObject + "]}";
}

// One row of the table: the fault put in the room and a piece of the text expected in the failure.
struct Case {
  const char* fault;  // "" for the room with nothing broken
  const char* rule;   // what the monkey's report must name ("" = no failure)
};

// GoogleTest finds this by the argument's type and prints the fault's name in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << (c.fault[0] ? c.fault : "nothing broken"); }

const Case kCases[] = {
    {"", ""},
    {"TakesDragLockBriefly", ""},
    {"FaultKeepsDragLock", "the drag lock is held"},
    {"FaultKeepsCameraLock", "the camera lock is held"},
    {"FaultKeepsItemInHand", "still held with no finger down"},
    {"FaultSlidesOffPoint", "off its point"},
    {"FaultCrowdsPoint", "items sit on one point"},
    {"FaultSinksBelowFloor", "on no floor strip"},
    {"FaultSinksIntoStripBelow", "touching a strip where it was not let go"},
    {"FaultFallsToFarStrip", "fell past the nearer floor strip"},
    {"FaultSlowsTime", "time scale"},
    {"FaultKeepsForUI", "ForUI is held"},
    {"FaultLosesPosition", "no finite position"},
    {"FaultStrandsItem", "neither an area nor one of its points"},
    {"FaultSwitchesOffCarriedArea", "an area an item carries is still switched off"},
    {"FaultLeavesItemLocked", "cannot be taken though nothing shut holds it"},
    {"FaultShrinks", "shrunk away"},
    {"FaultLosesItem", "left the room"},
    {"FaultSlowFrame", "a frame took"},
    {"FaultSlowLoad", "a scene load took"},
};

class MonkeyCanFailTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    bm::SetupOptions none;
    none.headless = true;
    bm::setupEngine(none);  // registers the game's own types first
    auto& r = bm::TypeRegistry::instance();
    r.add<FaultKeepsDragLock>("FaultKeepsDragLock");
    r.add<TakesDragLockBriefly>("TakesDragLockBriefly");
    r.add<FaultKeepsCameraLock>("FaultKeepsCameraLock");
    r.add<FaultKeepsItemInHand>("FaultKeepsItemInHand");
    r.add<FaultSlidesOffPoint>("FaultSlidesOffPoint");
    r.add<FaultCrowdsPoint>("FaultCrowdsPoint");
    r.add<FaultSinksBelowFloor>("FaultSinksBelowFloor");
    r.add<FaultFallsToFarStrip>("FaultFallsToFarStrip");
    r.add<FaultSinksIntoStripBelow>("FaultSinksIntoStripBelow");
    r.add<FaultSlowsTime>("FaultSlowsTime");
    r.add<FaultKeepsForUI>("FaultKeepsForUI");
    r.add<FaultLosesPosition>("FaultLosesPosition");
    r.add<FaultStrandsItem>("FaultStrandsItem");
    r.add<FaultLeavesItemLocked>("FaultLeavesItemLocked");
    r.add<FaultSwitchesOffCarriedArea>("FaultSwitchesOffCarriedArea");
    r.add<FaultShrinks>("FaultShrinks");
    r.add<FaultLosesItem>("FaultLosesItem");
    r.add<FaultSlowFrame>("FaultSlowFrame");
    r.add<FaultSlowLoad>("FaultSlowLoad");
    bm::Engine::reset();
    registered = true;
  }
  void SetUp() override {
    dir = fs::temp_directory_path() / ("bm-monkey-fail-" + std::to_string(getpid()));
    fs::create_directories(dir / "content" / "scenes");
    oldLevel = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Off);
  }
  void TearDown() override {
    bm::Log::setLevel(oldLevel);
    bm::Engine::reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void start() {
    bm::Engine::reset();
    bm::SetupOptions setup;
    setup.contentDir = (dir / "content").string();
    setup.dataDir = (dir / "data").string();
    setup.headless = true;
    setup.seed = 4242;
    bm::setupEngine(setup);
  }
  std::string writeRoom(const Case& c) {
    const std::string name = std::string("Room") + (c.fault[0] ? c.fault : "AllWell");
    std::ofstream(dir / "content" / "scenes" / (name + ".json")) << room(name, c.fault);
    std::ofstream(dir / "content" / "scenes" / "catalogue.json") << "{\"scenes\": [\"" << name << "\"]}";
    return name;
  }
  bm::MonkeyOptions options(const std::string& scene) {
    bm::MonkeyOptions o;
    o.events = 300;
    o.seed = 4242;
    o.scenes = {scene};
    o.failureDir = dir.string();
    o.idleShare = 0.25;  // rest often, so the rules about rest are reached quickly
    // Loose enough for a sanitizer build on a busy machine; the slow faults are slower.
    o.limits.maxFrameSeconds = 0.25;
    o.limits.maxLoadSeconds = 0.5;
    return o;
  }
  fs::path dir;
  bm::LogLevel oldLevel = bm::LogLevel::Info;
};

TEST_P(MonkeyCanFailTest, ReportsTheBrokenRule) {
  const Case& c = GetParam();
  const std::string scene = writeRoom(c);
  start();
  std::ostringstream log;
  const bm::MonkeyReport r = bm::runMonkey(options(scene), log);
  if (!c.rule[0]) {
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_EQ(r.events, 300);
    EXPECT_GT(r.idleStretches, 0);
    return;
  }
  ASSERT_TRUE(r.failed) << c.fault << " broke nothing the monkey saw in " << r.events << " events";
  EXPECT_NE(r.failure.find(c.rule), std::string::npos) << r.failure;
  EXPECT_TRUE(fs::exists(r.replayPath));
  EXPECT_NE(r.failure.find("--ads none"), std::string::npos) << "the replay command plays with the run's adverts: " << r.failure;
}

INSTANTIATE_TEST_SUITE_P(Rooms, MonkeyCanFailTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Test names may hold only letters, digits and underscores, so the
                           // control is written without the space that PrintTo uses.
                           return std::string(i.param.fault[0] ? i.param.fault : "NothingBroken");
                         });

// The monkey's input file plays the failing session again: the same scene, the same
// touches at the same frames, and the replay finds the same broken rule and says so
// with its exit code. The failure folder need not exist beforehand.
TEST_F(MonkeyCanFailTest, AFailureReplaysToTheSameFailure) {
  const Case c{"FaultFallsToFarStrip", "fell past"};
  const std::string scene = writeRoom(c);
  start();
  std::ostringstream log;
  bm::MonkeyOptions o = options(scene);
  o.failureDir = (dir / "failures" / "new").string();
  const bm::MonkeyReport r = bm::runMonkey(o, log);
  ASSERT_TRUE(r.failed);
  ASSERT_TRUE(fs::exists(r.replayPath)) << r.replayPath;
  const std::string frameText = r.failure.substr(r.failure.find("frame "), r.failure.find(',', r.failure.find("frame ")) - r.failure.find("frame "));

  start();
  std::string errors;
  bm::Log::setLevel(bm::LogLevel::Error);
  bm::Log::setSink([&](bm::LogLevel, std::string_view t) { errors += std::string(t) + "\n"; });
  bm::HeadlessOptions h;
  h.replayPath = r.replayPath;
  h.frames = -1;
  h.limits = options(scene).limits;
  std::ostringstream out;
  const int code = bm::runHeadless(h, out);
  bm::Log::setSink(nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_NE(errors.find(c.rule), std::string::npos) << errors;
  EXPECT_NE(errors.find(frameText + ","), std::string::npos) << "expected " << frameText << " in: " << errors;
}

// ---- the rules about cupboards, cells, characters and their panel, in the real rooms ----
struct RoomCase {
  const char* name;
  const char* scene;
  void (*plant)(bm::SceneObject*);  // adds the fault to an object of the loaded room
  const char* rule;                 // "" = no failure
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

template <class F>
void plant(bm::SceneObject* o) {
  o->addComponent<F>();
}

const RoomCase kRoomCases[] = {
    {"WashRoomAsItIs", "WashRoomScene", nullptr, ""},
    {"HallAsItIs", "HallScene", nullptr, ""},
    {"BedRoomAsItIs", "BedRoomScene", nullptr, ""},
    {"FaultOpensShutCupboard", "WashRoomScene", plant<FaultOpensShutCupboard>, "an item in a shut cupboard can be taken"},
    {"FaultShowsCellShut", "HallScene", plant<FaultShowsCellShut>, "an item in a shut cell can be taken"},
    {"FaultCharacterForgetsPanel", "BedRoomScene", plant<FaultCharacterForgetsPanel>, "does not know it"},
    {"FaultClosedPanelDraggable", "BedRoomScene", plant<FaultClosedPanelDraggable>, "closed panel can still be dragged"},
    {"FaultCharacterLeaves", "BedRoomScene", plant<FaultCharacterLeaves>, "character left the room"},
    {"FaultCharacterFloats", "BedRoomScene", plant<FaultCharacterFloats>, "neither in the panel, on a place nor on the floor"},
    {"FaultCharacterLosesPosition", "BedRoomScene", plant<FaultCharacterLosesPosition>, "character has no finite position"},
    {"FaultPanelStuckOpening", "BedRoomScene", plant<FaultPanelStuckOpening>, "panel is still opening"},
    {"FaultPanelStuckClosing", "BedRoomScene", plant<FaultPanelStuckClosing>, "panel is still closing"},
};

class MonkeyCanFailInRoomsTest : public ::testing::TestWithParam<RoomCase> {
 protected:
  void SetUp() override {
    bm::SetupOptions setup;
    setup.seed = 4242;
    run.emplace(setup, "monkey-can-fail");
    ASSERT_TRUE(run->ok());
    oldLevel = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Off);
  }
  void TearDown() override {
    bm::Log::setLevel(oldLevel);
    run.reset();
  }
  std::optional<bm::HeadlessSession> run;
  bm::LogLevel oldLevel = bm::LogLevel::Info;
};

TEST_P(MonkeyCanFailInRoomsTest, ReportsTheBrokenRule) {
  SKIP_WITHOUT_ART();
  const RoomCase& c = GetParam();
  bm::MonkeyOptions o;
  o.events = 200;
  o.seed = 4242;
  o.scenes = {c.scene};
  o.failureDir = run->dataDir();
  o.idleShare = 0.25;
  o.limits.maxFrameSeconds = 2.0;  // the frame and load rules have their own rooms above
  o.limits.maxLoadSeconds = 5.0;
  if (c.plant) o.sceneLoaded = [&c] { c.plant(bm::world().createObject("Fault")); };
  std::ostringstream log;
  const bm::MonkeyReport r = bm::runMonkey(o, log);
  if (!c.rule[0]) {
    EXPECT_FALSE(r.failed) << r.failure;
    return;
  }
  ASSERT_TRUE(r.failed) << c.name << " broke nothing the monkey saw in " << r.events << " events";
  EXPECT_NE(r.failure.find(c.rule), std::string::npos) << r.failure;
}

INSTANTIATE_TEST_SUITE_P(Rooms, MonkeyCanFailInRoomsTest, ::testing::ValuesIn(kRoomCases),
                         [](const ::testing::TestParamInfo<RoomCase>& i) { return std::string(i.param.name); });

}  // namespace
