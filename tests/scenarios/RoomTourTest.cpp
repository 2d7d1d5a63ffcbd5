// A new player's tour of every room, played in-process on the real rooms: every item carried
// to every place that takes it, every item let go in the air over the floor, and the room
// panned from end to end to reach what starts off-screen. Items and places are found in the
// room as it is built, so whatever is added to a room is toured too; a new room needs only
// its name in the table at the bottom.
//
// Fingers stay on the screen as a child's would. The camera cannot pan while an item is in
// the hand, so a carry longer than one screen goes the way a child has to do it: set the
// item down on the floor part way, pan, pick it up again.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RoomMemory.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "engine/ui/RectTransform.h"
#include "game/activities/CellDoorHandler.h"
#include "game/activities/CurtainHandler.h"
#include "game/activities/DoorScripts.h"
#include "game/activities/LockerObject.h"
#include "game/activities/ObjectGenerator.h"
#include "game/activities/StateChangerObject.h"
#include "game/activities/SwitcherObject.h"
#include "game/characters/AttacherObjects.h"
#include "game/core/MainScript.h"
#include "game/flow/RatePrompt.h"
#include "game/world/CameraController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/HandHeldItems.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace {

namespace fs = std::filesystem;
using bm::SceneObject;
using bm::Vec2;
using bm::Vec3;
using game::Interactable;
using game::ItemMover;
using game::PlacingObjectData;

constexpr float kTol = 0.02f;    // world units
constexpr float kEdge = 0.6f;    // fingers keep this far inside the screen's sides
constexpr float kAirY = 0.5f;    // height at which things are let go "in the air"
constexpr int kCarryFrames = 24;

std::string str(Vec2 p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ")";
  return s.str();
}
std::string str(Vec3 p) { return str(p.xy()); }
// Degrees between two angles, the short way round.
float angleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}
std::string pathOf(const SceneObject* o) { return o ? o->path() : "nothing"; }

// Where an item was when the room was built.
struct Home {
  std::string parent;
  Vec3 local, scale;
  bool childOfPAO = false;
  std::vector<int> orders;  // of every sprite of its hierarchy
};

std::vector<int> ordersOf(const SceneObject* o) {
  std::vector<int> out;
  for (auto* sr : o->getComponentsInChildren<bm::SpriteRenderer>(true)) out.push_back(sr->sortingOrder);
  return out;
}

class RoomTour : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json"))
      GTEST_SKIP() << "built art is missing (a build without assets)";
    bm::SetupOptions setup;
    setup.seed = 11;
    run_.emplace(setup, "tour");
    ASSERT_TRUE(run_->ok());
    // The tour enters the room again and again: the rate prompt, which asks a grown-up after
    // a few rooms, was answered long ago on this device.
    bm::settings().setInt(game::RatePrompt::kDoneKey, 1);
    oldLevel_ = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Warning);  // the drop rule's info lines are many
    bm::Log::setSink([this](bm::LogLevel l, std::string_view t) {
      if (l >= bm::LogLevel::Error) errors_ += std::string(t) + "\n";
    });
    started_ = true;
    load();
  }

  void TearDown() override {
    if (!started_) return;
    bm::Log::setSink(nullptr);
    bm::Log::setLevel(oldLevel_);
    EXPECT_EQ(errors_, "") << "the tour logged errors";
    run_.reset();
  }

  // The authored room, started (the house tidied up first: it would remember the last carry).
  void load() {
    bm::roomMemory().forgetAll();
    std::string err;
    ASSERT_TRUE(bm::scenes().loadSceneNow(GetParam(), err)) << err;
    // The tour plays the room as it is, buttons and all: every press goes through the
    // pointer's route, so a press under a button would leave the room (and fail the tour).
    step(2);
    openEveryContainer();
  }

  // A child opens every cupboard and curtain before carrying things in and out of them. Then
  // the room's doors, switches and dispensers are left alone, so that a carry or a pan that
  // starts on one of them does not shut a cupboard behind the tour's back.
  void openEveryContainer() {
    auto& w = bm::world();
    for (auto* l : w.findObjectsOfType<game::LockerObject>(true)) l->CurrentState(game::lockerState::open);
    for (auto* c : w.findObjectsOfType<game::CurtainHandler>(true)) c->CurrentState(game::curtainState::open);
    step(80);  // the swings end
    auto still = [](auto list) {
      for (auto* b : list) b->setEnabled(false);
    };
    still(w.findObjectsOfType<game::LockerObject>(true));
    still(w.findObjectsOfType<game::CurtainHandler>(true));
    still(w.findObjectsOfType<game::CellDoorHandler>(true));
    still(w.findObjectsOfType<game::DoorScripts>(true));
    still(w.findObjectsOfType<game::SwitcherObject>(true));
    still(w.findObjectsOfType<game::StateChangerObject>(true));
    still(w.findObjectsOfType<game::ObjectGenerator>(true));
    step(2);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }

  static SceneObject* find(const std::string& path) { return bm::world().findPath(path); }
  static bm::Camera* cam() { return bm::Camera::main(); }
  static float camX() { return cam()->obj().position().x; }
  static Vec2 screenOf(Vec2 w) {
    const Vec3 s = cam()->worldToScreen({w.x, w.y, 0});
    return {s.x, s.y};
  }
  static float pxPerUnit() { return static_cast<float>(bm::screen().height()) / (2 * cam()->orthographicSize); }

  // Every thing of the room, by its path as built. Characters and what they hold (they start
  // in the closed panel), clothes (they fold and dress) and the halves of a pair (they come
  // out only in a character's hands) have tours of their own; things a dispenser keeps are
  // not in the room until it hands them out (their own tests play that).
  static std::vector<std::string> itemPaths() {
    std::vector<const SceneObject*> kept;
    for (auto* g : bm::world().findObjectsOfType<game::ObjectGenerator>(true))
      for (auto& o : g->arrayOfObjectsHolding) kept.push_back(o.get());
    std::vector<std::string> out;
    for (auto* it : bm::world().findObjectsOfType<Interactable>(true))
      if (!it->isCharacterItem() && !it->isClothItem() && !it->object()->getComponentInParent<game::CharacterManager>() &&
          !it->getComponent<game::HandlingTwoItems>() &&
          std::find(kept.begin(), kept.end(), it->object()) == kept.end())
        out.push_back(it->obj().path());
    return out;
  }

  // The places an item lists, by path; a listed place that is missing or is not an area fails.
  static std::vector<std::string> areaPaths(const std::string& itemPath) {
    std::vector<std::string> out;
    auto* I = find(itemPath)->getComponent<Interactable>();
    for (size_t k = 0; k < I->arrayOfAreasToCollideWith.size(); ++k) {
      bm::Collider* c = I->arrayOfAreasToCollideWith[k].get();
      if (!c) {
        ADD_FAILURE() << itemPath << ": place " << k << " of arrayOfAreasToCollideWith is not there";
        continue;
      }
      if (!c->getComponent<PlacingObjectData>()) {
        ADD_FAILURE() << itemPath << ": place " << c->object()->path() << " is not a placing area";
        continue;
      }
      // A character's hands are reached by taking the character out of its panel first.
      if (c->object()->getComponentInParent<game::CharacterManager>()) continue;
      out.push_back(c->object()->path());
    }
    return out;
  }

  // The camera's pan limits as the background's sprite and the view give them.
  struct Limits {
    float min, max, half;
  };
  static Limits limits() {
    SceneObject* bg = game::MainScript::instance->bgTransform.get();
    const bm::Bounds b = bg->getComponent<bm::SpriteRenderer>()->bounds();
    const float half = cam()->orthographicSize * bm::screen().aspect();
    return {b.min().x + half, b.max().x - half, half};
  }

  // A finger dragged across the top of the wall from screen x a to b. Returns the camera x
  // after every frame of it; fails if the finger picked something.
  std::vector<float> wallDrag(float a, float b) {
    std::vector<float> xs;
    const float y = static_cast<float>(bm::screen().height()) - 30;
    // A finger starting on a button (the gear, a mini-game's) would press it: start beside it,
    // towards the middle of the screen, and keep the drag's length.
    const float w = static_cast<float>(bm::screen().width());
    const float d = a < w / 2 ? 10.0f : -10.0f;
    for (int i = 0; i < 100 && bm::ui().elementAt({a, y}); ++i) {
      a += d;
      b = std::clamp(b + d, 1.0f, w - 1);
    }
    auto& in = bm::input();
    in.touchDown(0, {a, y});
    step();
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr) << "a press on the wall at " << str(Vec2{a, y}) << " picked "
                                                      << pathOf(ItemMover::selectedItem.get());
    for (int i = 1; i <= 20; ++i) {
      in.touchMove(0, {a + (b - a) * static_cast<float>(i) / 20, y});
      step();
      xs.push_back(camX());
    }
    in.touchUp(0, {b, y});
    step(6);
    xs.push_back(camX());
    return xs;
  }

  // Pans with wall drags until the camera is at x (or at the room's edge).
  void panTo(float x) {
    const Limits l = limits();
    x = std::clamp(x, l.min, l.max);
    const float reach = static_cast<float>(bm::screen().width()) - 80;
    for (int i = 0; i < 8 && std::abs(camX() - x) > 0.005f; ++i) {
      // The room follows the finger: to move the camera right, the finger goes left.
      const float d = std::clamp((x - camX()) * pxPerUnit(), -reach, reach);
      const float mid = static_cast<float>(bm::screen().width()) / 2;
      wallDrag(mid + d / 2, mid - d / 2);
    }
  }

  // Whether a world point would lie under a UI element (the character panel's button) with
  // the camera at x: a finger there presses the button, not the room.
  static bool underUI(Vec2 w, float x) {
    const Vec3 s = cam()->worldToScreen({w.x - (x - camX()), w.y, 0});
    // Only what takes a press: the room's curtain between scenes is a picture over everything.
    for (auto* img : bm::world().findObjectsOfType<bm::Image>())
      if (auto* rt = img->getComponent<bm::RectTransform>(); img->raycastTarget && rt && rt->contains({s.x, s.y}))
        return true;
    return false;
  }

  // As below, and with neither point under a UI element: a child pans until the thing is clear
  // of the buttons. None when no view has both clear (the carry is then made in hops).
  static std::optional<float> viewFor(Vec2 a, Vec2 b) {
    const auto first = viewFor(a.x, b.x);
    if (!first) return first;
    const Limits l = limits();
    const float lo = std::max(std::max(a.x, b.x) - l.half + kEdge, l.min);
    const float hi = std::min(std::min(a.x, b.x) + l.half - kEdge, l.max);
    for (float d = 0; d <= hi - lo + 0.25f; d += 0.25f)
      for (float x : {*first - d, *first + d})
        if (x >= lo && x <= hi && !underUI(a, x) && !underUI(b, x)) return x;
    return std::nullopt;
  }

  // A camera x at which both finger points are on the screen, moving as little as needed.
  static std::optional<float> viewFor(float a, float b) {
    const Limits l = limits();
    const float lo = std::max(std::max(a, b) - l.half + kEdge, l.min);
    const float hi = std::min(std::min(a, b) + l.half - kEdge, l.max);
    if (lo > hi) return std::nullopt;
    return std::clamp(camX(), lo, hi);
  }

  // Where a finger presses the item: on its picture, the point nearest the picture's middle
  // that its pick box takes and no other item covers (the middle itself when others cover all
  // of it).
  static Vec2 pickPoint(SceneObject* item) {
    auto* box = item->getComponent<bm::Collider>();
    auto* sr = item->getComponent<bm::SpriteRenderer>();
    const bm::Bounds b = sr && sr->sprite ? sr->bounds() : box->bounds();
    const Vec2 mid = b.center.xy();
    Vec2 best = mid;
    float bestD = INFINITY;
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j) {
        const Vec2 p{b.min().x + b.size().x * (0.02f + 0.06f * static_cast<float>(i)),
                     b.min().y + b.size().y * (0.02f + 0.06f * static_cast<float>(j))};
        if (!box->overlapPoint(p)) continue;
        bool alone = true;
        for (bm::Collider* c : bm::physics().overlapCircleAll(p, 0.1f, ItemMover::instance->interactableLayer))
          if (c->object() != item && c->getComponent<Interactable>()) alone = false;
        const float d = (p - mid).length();
        if (alone && d < bestD) {
          bestD = d;
          best = p;
        }
      }
    return best;
  }

  // True when an item let go at p falls straight onto the floor: no area that takes it at p
  // or below it, and a ground strip below (a little to each side too, so rounding cannot
  // matter). Places meant for others (a character's seat) do not stop its fall.
  static bool airOverFloorAt(Vec2 p, const SceneObject* item) {
    auto mine = [item](const bm::Collider* c) { return c->object() == item || item->isAncestorOf(c->object()); };
    auto* it = item->getComponent<Interactable>();
    auto takesIt = [it](const bm::Collider* c) {
      if (!c->getComponent<PlacingObjectData>()) return false;
      if (!it) return true;
      for (auto& a : it->arrayOfAreasToCollideWith)
        if (a && a->object() == c->object()) return true;
      return false;
    };
    for (bm::Collider* c : bm::physics().overlapCircleAll(p, 0.3f))
      if (!mine(c) && (takesIt(c) || c->object()->compareTag("Ground"))) return false;
    for (float dx : {-0.15f, 0.0f, 0.15f}) {
      bool ground = false;
      for (const bm::RaycastHit& h : bm::physics().raycastAll({p.x + dx, p.y}, {0, -1})) {
        if (mine(h.collider)) continue;
        if (takesIt(h.collider)) return false;
        if (h.collider->object()->compareTag("Ground")) ground = true;
      }
      if (!ground) return false;
    }
    return true;
  }
  static std::optional<Vec2> airOverFloorNear(float x, const SceneObject* item) {
    for (float d = 0; d < 40; d += 0.25f)
      for (float s : {1.0f, -1.0f})
        if (airOverFloorAt({x + s * d, kAirY}, item)) return Vec2{x + s * d, kAirY};
    return std::nullopt;
  }

  // The ground strip the item stands on: it is at the strip's height, over its length.
  static SceneObject* groundUnder(const SceneObject* item) {
    const Vec3 p = item->position();
    for (SceneObject* g : bm::world().findAllWithTag("Ground")) {
      const bm::Bounds b = g->getComponent<bm::Collider>()->bounds();
      if (std::abs(p.y - g->position().y) < kTol && p.x >= b.min().x && p.x <= b.max().x) return g;
    }
    return nullptr;
  }

  static bool inArea(const SceneObject* item, const PlacingObjectData& P) {
    const SceneObject* par = item->parent();
    if (par == P.object()) return true;
    for (auto& pt : P.arrayOfPoints)
      if (pt.get() == par) return true;
    return false;
  }

  static Home homeOf(SceneObject* o) {
    return {pathOf(o->parent()), o->localPosition(), o->localScale(), o->getComponent<Interactable>()->ChildOfPAO,
            ordersOf(o)};
  }
  static bool atHome(const SceneObject* o, const Home& h) {
    return pathOf(o->parent()) == h.parent && (o->localPosition() - h.local).length() < kTol &&
           (o->localScale() - h.scale).length() < 1e-3f;
  }

  // What a child sees of an item at rest: which area holds it, or that it stands on the
  // floor or is back home; "" when it is none of these (floating, lost).
  static std::string restingPlace(SceneObject* item, const Home& home) {
    for (SceneObject* o = item->parent(); o; o = o->parent())
      if (auto* P = o->getComponent<PlacingObjectData>(); P && inArea(item, *P)) return "in " + o->path();
    if (SceneObject* g = groundUnder(item); g && item->parent() == g->parent())
      return "on the floor (" + g->name() + ")";
    if (atHome(item, home)) return "home";
    return "";
  }

  // Steps until nothing moves any more and the hand is free, then checks the locks and that
  // the item stays put.
  void settle(SceneObject* item, const std::string& where) {
    for (int i = 0; i < 300 && (ItemMover::stop || ItemMover::selectedItem || bm::tweens().activeCount() > 0); ++i)
      step();
    const Vec3 rest = item->position();
    step(15);
    EXPECT_FALSE(ItemMover::stop) << where << ": the drag lock is still held after the drop";
    EXPECT_FALSE(game::CameraController::stop) << where << ": the camera lock is still held after the drop";
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr) << where << ": something is still in the hand";
    EXPECT_LT((item->position() - rest).length(), 1e-4f)
        << where << ": it moved on after coming to rest, from " << str(rest) << " to " << str(item->position());
  }

  // Presses the item where a finger can, carries it so that the item itself ends at `to`, lets
  // go and lets it come to rest. The room is panned first so both ends are on the screen.
  void carryTo(SceneObject* item, Vec2 to, const std::string& where) {
    const Vec2 press = pickPoint(item);
    const Vec2 offset = item->position().xy() - press;
    const Vec2 release = to - offset;
    const auto view = viewFor(press, release);
    ASSERT_TRUE(view) << where << ": " << str(press) << " and " << str(release) << " do not fit on one screen";
    panTo(*view);
    ASSERT_NEAR(camX(), *view, 0.02f) << where << ": the room did not pan to show both ends of the carry";

    auto& in = bm::input();
    in.touchDown(0, screenOf(press));
    step();
    ASSERT_EQ(ItemMover::selectedItem.get(), item)
        << where << ": pressing it at " << str(press) << " picked " << pathOf(ItemMover::selectedItem.get());
    for (auto* sr : item->getComponentsInChildren<bm::SpriteRenderer>(false))
      EXPECT_EQ(sr->sortingLayerName, "Drag_Layer") << where << ": " << sr->object()->path() << " is not lifted";
    bm::audio().clearPlayed();
    for (int i = 1; i <= kCarryFrames; ++i) {
      const float t = static_cast<float>(i) / kCarryFrames;
      in.touchMove(0, screenOf(press + (release - press) * t));
      step();
    }
    EXPECT_LT((item->position().xy() - to).length(), kTol)
        << where << ": the hand carried it to " << str(item->position()) << ", not " << str(to);
    in.touchUp(0, screenOf(release));
    step();
    settle(item, where);
  }

  // Carries the item across the floor towards `to` until a carry there fits on one screen.
  void walkTowards(SceneObject* item, Vec2 to, const std::string& where) {
    for (int stops = 0; stops < 4; ++stops) {
      const Vec2 press = pickPoint(item);
      const Vec2 release = to - (item->position().xy() - press);
      if (viewFor(press, release)) break;
      const float dir = release.x > press.x ? 1.0f : -1.0f;
      // Far apart: as far as one screen allows; near but under a button at every view: half
      // the way, so the next carry starts from another place.
      const float dx = std::abs(release.x - press.x);
      const float hop = dx < 6.0f ? dx / 2 : std::min(dx - 6.0f, 2 * limits().half - 6.0f);
      const auto spot = airOverFloorNear(press.x + dir * hop, item);
      if (!spot) {
        ADD_FAILURE() << where << ": no floor to set it down on the way";
        break;
      }
      carryTo(item, *spot, where + " (set down on the way at " + str(*spot) + ")");
      if (::testing::Test::HasFatalFailure()) break;
    }
  }

  // The item can be picked up again where it is: a press on it takes it, or takes an item
  // drawn in front of it there (then that one is let go on the spot instead).
  void expectPickable(SceneObject* item, const std::string& where) {
    const Vec2 press = pickPoint(item);
    if (auto v = viewFor(press, press)) panTo(*v);
    auto& in = bm::input();
    in.touchDown(0, screenOf(press));
    step();
    SceneObject* took = ItemMover::selectedItem.get();
    if (took != item) {
      const int mine = item->getComponent<Interactable>()->GetHighestSortingOrderTapping();
      const int theirs = took ? took->getComponent<Interactable>()->GetHighestSortingOrderTapping() : INT_MIN;
      EXPECT_GT(theirs, mine) << where << ": it cannot be picked up again at " << str(press) << "; the press took "
                              << pathOf(took) << ", which is not drawn in front of it";
    }
    in.touchUp(0, screenOf(press));
    step();
    settle(took ? took : item, where + " (picked again)");
  }

  static void expectDefaultLayer(SceneObject* item, const std::string& where) {
    for (auto* sr : item->getComponentsInChildren<bm::SpriteRenderer>(true))
      EXPECT_EQ(sr->sortingLayerName, "Default") << where << ": " << sr->object()->path() << " is left in its layer";
  }

  std::optional<bm::HeadlessSession> run_;
  bm::LogLevel oldLevel_ = bm::LogLevel::Info;
  std::string errors_;
  bool started_ = false;
};

TEST_P(RoomTour, EveryItemGoesToEveryPlaceThatTakesIt) {
  std::vector<std::pair<std::string, std::string>> carries;  // item, area
  for (const std::string& itemPath : itemPaths()) {
    const std::vector<std::string> areas = areaPaths(itemPath);
    EXPECT_FALSE(areas.empty()) << itemPath << " has no place that takes it";
    for (const std::string& areaPath : areas)  // an area the item carries goes with it
      if (!find(itemPath)->isAncestorOf(find(areaPath))) carries.emplace_back(itemPath, areaPath);
  }
  ASSERT_GE(carries.size(), 2u) << GetParam() << " has nothing to carry anywhere";

  for (const auto& [itemPath, areaPath] : carries) {
    ASSERT_NO_FATAL_FAILURE(load());  // each carry starts from the room as authored
    SceneObject* item = find(itemPath);
    SceneObject* areaObj = find(areaPath);
    auto* I = item->getComponent<Interactable>();
    auto& P = *areaObj->getComponent<PlacingObjectData>();
    const std::string where = item->name() + " -> " + areaPath;
    // A place that is shut when the room starts (inside a closed lid or door, a step of the
    // garden not reached yet) takes nothing until the room's own play opens it, and a tool
    // let go in a patch of soil goes to work and moves on: the activity scenarios play those.
    if (!areaObj->getComponent<bm::Collider>()->enabled() || areaObj->root()->compareTag("MudArea")) continue;

    const Home home = homeOf(item);
    const bool bin = P.isTouchedObjectReset;
    bool full = !P.arrayOfPoints.empty();
    for (auto& pt : P.arrayOfPoints)
      if (pt && (pt->childCount() == 0 || pt.get() == item->parent())) full = false;
    std::vector<std::string> sounds;
    for (auto& c : (P.arrayOfObjectPlacedSounds.empty() ? I->arrayOfObjectPlacedSounds : P.arrayOfObjectPlacedSounds))
      if (c) sounds.push_back(c->name);

    // Let go with the item right over the middle of the area's collider.
    const Vec2 target = areaObj->getComponent<bm::Collider>()->bounds().center.xy();
    walkTowards(item, target, where);
    if (HasFatalFailure()) return;
    carryTo(item, target, where);
    if (HasFatalFailure()) return;

    const std::string place = restingPlace(item, home);
    if (bin) {
      EXPECT_TRUE(atHome(item, home)) << where << ": the bin should send it home to " << home.parent << " "
                                      << str(home.local) << "; it is at " << str(item->position()) << " under "
                                      << pathOf(item->parent()) << ", scale " << item->localScale().x;
      EXPECT_EQ(I->ChildOfPAO, home.childOfPAO) << where;
      EXPECT_EQ(ordersOf(item), home.orders) << where << ": back home, it is not drawn as it was";
    } else if (full) {
      EXPECT_FALSE(inArea(item, P)) << where << ": squeezed into a full area";
      EXPECT_NE(place, "") << where << ": the area is full and it went nowhere a child can see: "
                           << str(item->position()) << " under " << pathOf(item->parent());
    } else {
      EXPECT_TRUE(inArea(item, P)) << where << ": it is not in the area but " << (place.empty() ? "nowhere" : place)
                                   << ", at " << str(item->position());
      EXPECT_TRUE(I->ChildOfPAO) << where;
      EXPECT_EQ(I->lastInteractedWithObject.get(), areaObj) << where;
      if (!P.arrayOfPoints.empty() && item->parent()) {
        EXPECT_LT((item->position() - item->parent()->position()).length(), kTol)
            << where << ": it is not on its point " << item->parent()->path() << " but at " << str(item->position());
      }
    }
    // Landing on a point sounds; an area without points takes the item silently, where it is.
    if (!full && !P.arrayOfPoints.empty()) {
      const auto& played = bm::audio().played();
      const bool heard = std::any_of(played.begin(), played.end(), [&](const bm::PlayedSound& s) {
        return std::find(sounds.begin(), sounds.end(), s.clip) != sounds.end();
      });
      EXPECT_TRUE(heard) << where << ": no placing sound (one of " << ::testing::PrintToString(sounds) << ")";
    }
    expectDefaultLayer(item, where);
    EXPECT_LT(angleGap(item->localEulerAngles().z, I->originalRotation.eulerAngles().z), 0.5f)
        << where << ": it is left tilted";
    if (SceneObject* shown = I->ObjectToTurnOnTap.get()) {
      EXPECT_FALSE(shown->activeSelf()) << where << ": " << shown->path() << " still shows after it was let go";
    }
    EXPECT_TRUE(I->isAllowToDrag) << where;
    expectPickable(item, where);
  }
}

TEST_P(RoomTour, EveryItemLetGoInTheAirLandsOnTheFloor) {
  for (const std::string& itemPath : itemPaths()) {
    ASSERT_NO_FATAL_FAILURE(load());
    SceneObject* item = find(itemPath);
    const std::string where = item->name() + " let go in the air";
    const auto spot = airOverFloorNear(item->position().x, item);
    ASSERT_TRUE(spot) << where << ": the room has no floor without an area over it";
    const Home home = homeOf(item);
    carryTo(item, *spot, where + " at " + str(*spot));
    if (HasFatalFailure()) return;
    if (item->getComponent<game::AttacherObjects>()) {
      // A thing on a string never lies on the floor: it floats back to where it is tied.
      EXPECT_TRUE(atHome(item, home)) << where << ": a thing on a string should float home, it is at "
                                      << str(item->position());
      EXPECT_FALSE(item->getComponent<Interactable>()->ChildOfPAO) << where;
      expectDefaultLayer(item, where);
      expectPickable(item, where);
      continue;
    }
    SceneObject* g = groundUnder(item);
    EXPECT_NE(g, nullptr) << where << " at " << str(*spot) << ": it did not land on a floor strip but stays at "
                          << str(item->position());
    if (g) {
      EXPECT_EQ(item->parent(), g->parent()) << where << ": it is not among the floor's things";
    }
    EXPECT_NEAR(item->position().x, spot->x, kTol) << where << ": it should fall straight down";
    EXPECT_FALSE(item->getComponent<Interactable>()->ChildOfPAO) << where;
    expectDefaultLayer(item, where);
    expectPickable(item, where);
  }
}

TEST_P(RoomTour, TheRoomPansWithinItsWallsAndWhatStartsOffScreenCanBePicked) {
  const Limits l = limits();
  ASSERT_LT(l.min, l.max) << "the background is narrower than the view";
  const Vec3 start = cam()->obj().position();
  const float w = static_cast<float>(bm::screen().width());
  std::vector<float> xs;
  auto drag = [&](float a, float b) {
    auto seen = wallDrag(a, b);
    xs.insert(xs.end(), seen.begin(), seen.end());
  };
  // Long drags to the left until the room's right wall is reached, then to the right.
  for (int i = 0; i < 3; ++i) drag(w - 40, 40);
  EXPECT_NEAR(camX(), l.max, 1e-3f) << "the room's right end cannot be reached";
  for (int i = 0; i < 5; ++i) drag(40, w - 40);
  EXPECT_NEAR(camX(), l.min, 1e-3f) << "the room's left end cannot be reached";
  const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
  EXPECT_GE(*lo, l.min - 1e-3f) << "the view went past the background's left edge";
  EXPECT_LE(*hi, l.max + 1e-3f) << "the view went past the background's right edge";
  EXPECT_NEAR(cam()->obj().position().y, start.y, 1e-4f);
  EXPECT_NEAR(cam()->obj().position().z, -10.0f, 1e-4f);

  // An item that cannot be seen in the room's first view is reached by panning, and taken.
  ASSERT_NO_FATAL_FAILURE(load());
  SceneObject* far = nullptr;
  for (const std::string& p : itemPaths())
    if (std::abs(pickPoint(find(p)).x - camX()) > l.half) {
      far = find(p);
      break;
    }
  ASSERT_NE(far, nullptr) << "every item is on the first screen: nothing to pan to";
  const std::string where = far->name() + " (off-screen at the start)";
  const Home home = homeOf(far);
  const Vec2 press = pickPoint(far);
  panTo(*viewFor(press.x, press.x));
  const Vec2 s = screenOf(press);
  ASSERT_TRUE(s.x > 0 && s.x < w) << where << ": still off-screen after panning, at " << str(s);
  expectPickable(far, where);
  EXPECT_TRUE(atHome(far, home)) << where << ": let go where it was picked, it should be back on its place, not at "
                                 << str(far->position()) << " under " << pathOf(far->parent());
}

// Every room a child plays in.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomTour,
                         ::testing::Values("BedRoomScene", "OutDoorScene", "WashRoomScene", "HallScene", "DinningScene"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
