// The room's invariants (see Invariants.h). Each message names the object, so a failing
// run says what to look at before anyone opens its input file.
#include "app/Invariants.h"

#include <cmath>
#include <sstream>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RoomMemory.h"
#include "game/activities/CellDoorHandler.h"
#include "game/activities/LockerObject.h"
#include "game/activities/SeedBag.h"
#include "game/activities/ShovalCollision.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/flow/PopUps.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace bm {
namespace {

// A fall ends exactly at its strip's height; a landing on a point ends exactly on the point.
constexpr float kAtHeight = 0.02f;
constexpr float kAtPoint = 0.05f;
constexpr float kAtHome = 0.01f;
constexpr float kTouchesStrip = 0.1f;
constexpr float kCharacterTouchesStrip = 0.15f;  // the character's own test under its feet
// The hand's last place is read a frame after the drop began, so a fall may have started.
constexpr float kReleaseSlack = 0.5f;

std::string ms(double s) {
  std::ostringstream o;
  o << s * 1000 << " ms";
  return o.str();
}

std::string at(Vec3 p) {
  std::ostringstream o;
  o << "(" << p.x << ", " << p.y << ")";
  return o.str();
}

struct Strip {
  SceneObject* object;
  Collider* collider;
  Bounds box;
};

std::vector<Strip> floorStrips() {
  std::vector<Strip> out;
  for (auto* g : world().findAllWithTag("Ground"))
    if (auto* c = g->getComponent<Collider>(); c && c->isActiveAndEnabled()) out.push_back({g, c, c->bounds()});
  return out;
}

bool withinSideways(const Strip& s, float x) { return x >= s.box.min().x && x <= s.box.max().x; }

// At a floor strip's height and within it sideways, or touching a strip (within `touch`: a
// character's drop rule looks a little wider under its feet than an item's).
bool onStripOrTouching(Vec3 p, float touch = kTouchesStrip) {
  for (auto& s : floorStrips())
    if (std::fabs(s.object->position().y - p.y) < kAtHeight && withinSideways(s, p.x)) return true;
  for (auto* c : physics().overlapCircleAll(p.xy(), touch))
    if (c->object()->compareTag("Ground")) return true;
  return false;
}

}  // namespace

void Invariants::sceneLoaded() {
  houseSceneChanged();
  startPositions_.clear();
  releases_.clear();
  heldId_ = 0;
  startsPending_ = true;
  for (auto* it : world().findObjectsOfType<game::Interactable>(true))
    startPositions_[it->object()->id()] = it->object()->position();
  roomBounds_ = Bounds{{0, 0, 0}, {1e6f, 1e6f, 1e6f}};
  if (auto* ms = game::MainScript::instance.get())
    if (auto* bg = ms->bgTransform.get())
      if (auto* sr = bg->getComponent<SpriteRenderer>()) {
        roomBounds_ = sr->bounds();
        roomBounds_.extents = roomBounds_.extents + Vec3{1.0f, 1.0f, 1e6f};  // a little slack at the edges
      }
}

std::string Invariants::checkLoad(double seconds) const {
  if (seconds > limits_.maxLoadSeconds)
    return "a scene load took " + ms(seconds) + " (limit " + ms(limits_.maxLoadSeconds) + ")";
  return {};
}

std::string Invariants::check(double frameSeconds, bool loaded) {
  if (loaded) {
    if (auto e = checkLoad(frameSeconds); !e.empty()) return e;
  } else if (frameSeconds > limits_.maxFrameSeconds) {
    return "a frame took " + ms(frameSeconds) + " (limit " + ms(limits_.maxFrameSeconds) + ")";
  }
  const double now = Engine::get().time().time();
  if (input().touchCount() > 0) lastFingerTime_ = now;
  // A pop-up holds the input on purpose, for as long as it shows (a paused game's clock
  // stands still, so its closing is timed in real time).
  const double realNow = Engine::get().time().unscaledTime();
  const bool popUp = game::AnyPopUpOpen();
  if (popUp || input().touchCount() > 0) lastPopUpTime_ = realNow;
  const bool popUpsClosed = !popUp && realNow - lastPopUpTime_ > limits_.lockGraceSeconds;
  if (!game::AnySettingsPanelOpen() && !game::AnyAdvertOpen() && Engine::get().time().timeScale() != 1.0f)
    return "the game runs at time scale " + std::to_string(Engine::get().time().timeScale()) +
           " with no settings panel and no advert open";
  const bool idle = input().touchCount() == 0 && now - lastFingerTime_ > limits_.lockGraceSeconds && popUpsClosed;
  // The drag lock is also taken with no finger down, for as long as a thing moves to its
  // place by itself (a seed bag done pouring goes back to the drop rule): what counts is a
  // lock held for the whole grace, not one taken a moment ago.
  if (game::ItemMover::stop && !dragLockWas_) dragLockSince_ = now;
  dragLockWas_ = game::ItemMover::stop;
  if (idle && game::ItemMover::stop && now - dragLockSince_ > limits_.lockGraceSeconds)
    return "the drag lock is held 3 s after the last finger lifted and every pop-up closed";
  if (idle && game::CameraController::stop)
    return "the camera lock is held 3 s after the last finger lifted and every pop-up closed";
  if (idle && game::GameManager::Instance().ForUI)
    return "ForUI is held 3 s after the last finger lifted and every pop-up closed";
  SceneObject* held = game::ItemMover::selectedItem.get();
  if (input().touchCount() == 0 && now - lastFingerTime_ > 0.2 && held)
    return "an item is still held with no finger down: " + held->path();

  // Where the hand let go of an item is what its fall is measured from.
  const uint64_t heldId = held ? held->id() : 0;
  if (heldId_ != 0 && heldId_ != heldId) {
    for (auto& o : world().objects())
      if (o->id() == heldId_) {
        releases_[heldId_] = Release{o->position()};
        break;
      }
  }
  heldId_ = heldId;
  for (auto& o : world().objects()) {
    int depth = 0;
    for (auto* p = o->parent(); p; p = p->parent())
      if (p == o.get() || ++depth > 10000) return "object is its own ancestor: " + o->name();
  }
  // In the frame a scene was loaded nothing of it has started: the character panel has not
  // yet measured itself nor taken its characters in, so where things stand says nothing yet.
  if (loaded) return {};
  // Where each item stands once the room has started is its home for the rules below: the
  // room's memory may have put things back where the child left them (standing where they
  // were let go, on a point), and that is as good as where the room was laid out.
  if (startsPending_) {
    startsPending_ = false;
    startedFree_.clear();
    for (auto* it : world().findObjectsOfType<game::Interactable>(true)) {
      startPositions_[it->object()->id()] = it->object()->position();
      if (it->isAllowToDrag) startedFree_.insert(it->object()->id());
    }
  }
  if (auto e = houseProblem(); !e.empty()) return e;
  if (idle && !game::ItemMover::stop)
    if (auto e = shutAwayProblem(); !e.empty()) return e;
  if (idle && !game::ItemMover::stop)
    if (auto e = lockedProblem(); !e.empty()) return e;
  if (auto e = checkItems(idle && !game::ItemMover::stop); !e.empty()) return e;
  return checkCharacters(idle, idle && !game::ItemMover::stop);
}

// The room, and below it the open character panel, where the finger may carry things too.
bool Invariants::inRoom(Vec3 p) const {
  Bounds b = roomBounds_;
  if (auto* bar = game::CharacterBarController::instance.get()) {
    b.center.y -= bar->height() * 0.5f;
    b.extents.y += bar->height() * 0.5f;
  }
  return b.contains2D(p.xy());
}

// Characters are never lost (in the panel, in the finger, or in the room and, at rest, on a
// place or the floor), never inside a closed panel while they can be dragged, and the panel
// never stays half-way with its locks taken.
std::string Invariants::checkCharacters(bool idle, bool atRest) {
  auto* bar = game::CharacterBarController::instance.get();
  for (auto* c : world().findObjectsOfType<game::CharacterManager>(true)) {
    SceneObject* o = c->object();
    if (o->isDestroying()) continue;
    const Vec3 p = o->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "character has no finite position: " + o->path();
    SceneObject* point = o->parent();
    bool inPanel = false;
    if (bar)
      for (auto& sp : bar->arrayOfStandingPoints)
        if (sp && sp.get() == point) inPanel = true;
    if (inPanel) {
      if (!c->isInCharacterBar) return "character on a panel point does not know it: " + o->path();
      const bool closed = !bar->object()->activeInHierarchy() || (bar->isClosedOrMoving() && !bar->isOpening());
      auto* col = o->getComponent<Collider>();
      if (closed && atRest && (c->isAllowToDrag || (col && col->enabled())))
        return "character in the closed panel can still be dragged: " + o->path();
      continue;
    }
    if (game::ItemMover::selectedItem == o) continue;
    if (!inRoom(p)) return "character left the room: " + o->path();
    if (!atRest || !o->activeInHierarchy()) continue;
    const bool inArea = c->ChildOfPAO || (point && point->getComponent<game::PlacingObjectData>());
    if (!inArea && !onStripOrTouching(p, kCharacterTouchesStrip)) return "character at rest is neither in the panel, on a place nor on the floor: " + o->path();
  }
  if (bar && idle && bar->isClosedOrMoving() && bar->object()->activeInHierarchy() && !bar->isOpening())
    return "the character panel is still closing 3 s after the last finger lifted";  // closing lasts 0.8 s
  if (bar && idle && bar->isOpening()) return "the character panel is still opening 3 s after the last finger lifted";
  return {};
}

std::string Invariants::lockedProblem() const {
  // Once everything has settled, a thing that could be taken when the room started and cannot
  // be taken now lies in something shut (a cupboard, a cell, the oven, the juicer's slot):
  // a tool or a machine that locks a thing for its work gives it back when the work ends.
  std::unordered_set<const SceneObject*> shutAreas;
  auto shut = [&](const std::vector<Ref<Collider>>& areas) {
    for (auto& a : areas)
      if (auto* c = a.get()) shutAreas.insert(c->object());
  };
  for (auto* l : world().findObjectsOfType<game::LockerObject>()) {
    if (l->isSwinging()) return {};
    if (l->CurrentState() == game::lockerState::close) shut(l->arrayOfAreaUnderConsidration);
  }
  for (auto* c : world().findObjectsOfType<game::CellDoorHandler>()) {
    if (c->isWorking()) return {};
    if (c->OpenState && !c->OpenState->obj().activeSelf()) shut(c->AreaToEffect);
  }
  for (auto* it : world().findObjectsOfType<game::Interactable>()) {
    SceneObject* o = it->object();
    if (it->isAllowToDrag || it->isCharacterItem() || !o->activeInHierarchy() || !startedFree_.count(o->id())) continue;
    if (auto* bag = o->getComponent<game::SeedBag>(); bag && bag->isWorking()) continue;
    if (auto* shovel = o->getComponent<game::ShovalCollision>(); shovel && shovel->isWorking()) continue;
    bool inShut = false;
    for (const SceneObject* p = o->parent(); p && !inShut; p = p->parent()) inShut = shutAreas.count(p) > 0;
    if (!inShut) return "an item cannot be taken though nothing shut holds it: " + o->path();
  }
  return {};
}

std::string Invariants::shutAwayProblem() const {
  // Once everything has settled, nothing lying in a shut cupboard or a shut cell can be
  // taken: an item that came home to one while it was shut must have been locked again.
  auto lockedIn = [](const std::vector<Ref<Collider>>& areas, const char* what) -> std::string {
    for (auto& a : areas) {
      auto* c = a.get();
      if (!c || !c->obj().activeInHierarchy()) continue;
      auto* P = c->getComponent<game::PlacingObjectData>();
      if (!P) continue;
      for (size_t i = 0; i < P->arrayOfPoints.size(); ++i) {
        SceneObject* point = c->obj().child(static_cast<int>(i));
        if (!point || point->childCount() == 0) continue;
        auto* it = point->child(0)->getComponent<game::Interactable>();
        if (it && it->isAllowToDrag && it->obj().activeInHierarchy())
          return std::string("an item in a shut ") + what + " can be taken: " + it->obj().path();
      }
    }
    return {};
  };
  for (auto* l : world().findObjectsOfType<game::LockerObject>())
    if (l->CurrentState() == game::lockerState::close && !l->isSwinging())
      if (auto e = lockedIn(l->arrayOfAreaUnderConsidration, "cupboard"); !e.empty()) return e;
  for (auto* c : world().findObjectsOfType<game::CellDoorHandler>())
    if (!c->isWorking() && c->OpenState && !c->OpenState->obj().activeSelf())
      if (auto e = lockedIn(c->AreaToEffect, "cell"); !e.empty()) return e;
  return {};
}

std::string Invariants::floorProblem(const game::Interactable& item, Vec3 p) const {
  const uint64_t id = item.object()->id();
  const auto strips = floorStrips();
  const Strip* on = nullptr;
  for (auto& s : strips)
    if (std::fabs(s.object->position().y - p.y) < kAtHeight && withinSideways(s, p.x)) on = &s;
  auto r = releases_.find(id);
  if (!on) {
    // Let go where it touches a strip, it stays there (the drop rule's own test), and only
    // there: the rooms' strips are stacked, so an item that sank from its strip into the one
    // in front of it touches a strip too.
    Vec3 stood;
    const bool leftStanding = item.leftStandingAt(stood) && std::hypot(stood.x - p.x, stood.y - p.y) < kAtHome;
    bool touches = false;
    for (auto* c : physics().overlapCircleAll(p.xy(), kTouchesStrip))
      if (c->object()->compareTag("Ground")) touches = true;
    if (touches && leftStanding) return {};
    return "is on no floor strip at " + at(p) + (touches ? ", touching a strip where it was not let go" : "");
  }
  // A fall keeps its x: anything else (a reset, a re-drop from home) starts somewhere else.
  if (r == releases_.end() || std::fabs(r->second.at.x - p.x) > 0.01f) return {};
  // The fall picks, among the strips straight below, the one whose position is nearest to
  // the item's: so no strip the ray met may be clearly nearer than the one it stands on.
  const Vec3 r0 = r->second.at;
  // Let go where it touched a strip, it did not fall at all.
  for (auto* c : physics().overlapCircleAll(r0.xy(), kTouchesStrip))
    if (c->object()->compareTag("Ground")) return {};
  const float dOn = Vec3::distance(r0, on->object->position());
  for (auto& s : strips) {
    if (&s == on || !withinSideways(s, p.x) || s.box.max().y >= r0.y - kReleaseSlack) continue;
    if (Vec3::distance(r0, s.object->position()) < dOn - kReleaseSlack)
      return "fell past the nearer floor strip " + s.object->path() + " onto " + on->object->path() + " (let go at " +
             at(r0) + ")";
  }
  return {};
}

std::string Invariants::checkItems(bool atRest) {
  // Which area each point belongs to, for the area rules below.
  std::unordered_map<const SceneObject*, game::PlacingObjectData*> pointArea;
  if (atRest)
    for (auto* a : world().findObjectsOfType<game::PlacingObjectData>(true))
      for (auto& pt : a->arrayOfPoints)
        if (auto* po = pt.get()) pointArea[po] = a;

  for (auto* it : world().findObjectsOfType<game::Interactable>(true)) {
    SceneObject* o = it->object();
    if (it->isCharacterItem()) continue;  // checkCharacters: their home is the panel
    auto start = startPositions_.find(o->id());
    if (start == startPositions_.end()) continue;  // made after the scene started
    const Vec3 p = o->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "item has no finite position: " + o->path();
    if (!inRoom(p)) return "item left the room: " + o->path() + " at " + at(p);
    if (!atRest || !o->activeInHierarchy()) continue;
    if (o->localScale().x <= 0.001f) return "item at rest has shrunk away: " + o->path();
    if (game::ItemMover::selectedItem == o) continue;
    // A tool still at its own work is not at rest yet: a seed bag tipped over the hole while
    // it pours (3.5 s from the drop), a shovel digging.
    if (auto* bag = o->getComponent<game::SeedBag>(); bag && bag->isWorking()) continue;
    if (auto* shovel = o->getComponent<game::ShovalCollision>(); shovel && shovel->isWorking()) continue;
    if (Vec3::distance(p, start->second) < kAtHome) continue;
    // At its start in its start parent's frame: home, wherever that parent has been carried
    // (half of a pair on its tray, a thing laid out in a character's hand).
    if (o->parent() && o->parent() == it->startParent() &&
        Vec3::distance(o->localPosition(), it->originalPosition) < kAtHome)
      continue;
    // Sent home while something else sits on its start point, with no free point, area or
    // floor below to drop it again from there: the reset leaves it loose at its laid-out start
    // place. That is its start too, though in a room the house put back it is not where the
    // room opened with it. Only with the point really taken: a free one would have had it.
    if (SceneObject* home = it->startParent(); !o->parent() && home && home->childCount() > 0 &&
                                               Vec3::distance(p, home->localToWorld().transformPoint(
                                                                     it->originalPosition)) < kAtHome)
      continue;
    if (it->ChildOfPAO) {
      SceneObject* parent = o->parent();
      auto* area = parent ? parent->getComponent<game::PlacingObjectData>() : nullptr;
      if (area && area->arrayOfPoints.empty()) continue;  // an area without points holds it anywhere on it
      if (parent && pointArea.count(parent)) {
        // Home again on the point it was laid out on (a hand's point carries it at its own
        // authored offset), or seated on a point by the drop rule, exactly on it.
        const bool homeOnPoint = parent == it->startParent() &&
                                 Vec3::distance(o->localPosition(), it->originalPosition) < kAtHome;
        if (!homeOnPoint && Vec3::distance(p, parent->position()) > kAtPoint)
          return "item in an area stands " + std::to_string(Vec3::distance(p, parent->position())) +
                 " units off its point " + parent->path() + ": " + o->path();
        continue;
      }
      return "item says it sits in an area but is under " + (parent ? parent->path() : std::string("nothing")) +
             ", which is neither an area nor one of its points: " + o->path();
    }
    // A garment let go over the floor stays wherever its own outline overlaps a strip: that is
    // the clothes' own floor test, wider than the items' touch of a point.
    if (it->isClothItem())
      if (auto* own = o->getComponent<Collider>(); own && own->isActiveAndEnabled()) {
        bool overStrip = false;
        for (auto* c : physics().overlapCollider(*own))
          if (c->object()->compareTag("Ground")) overStrip = true;
        if (overStrip) continue;
      }
    if (auto e = floorProblem(*it, p); !e.empty()) return "item at rest " + e + ": " + o->path();
  }
  // The areas an item carries (a tray's places) are switched off while it is in the hand, so
  // it cannot catch itself; once it is put down, fallen or sent home they take things again.
  if (atRest)
    for (auto* it : world().findObjectsOfType<game::Interactable>()) {
      if (it->isCharacterItem() || game::ItemMover::selectedItem == it->object()) continue;
      for (auto* area : it->object()->getComponentsInChildren<game::PlacingObjectData>(false)) {
        Collider* c = area->myCollider2D ? area->myCollider2D.get() : area->getComponent<Collider>();
        if (c && !c->enabled())
          return "an area an item carries is still switched off at rest: " + area->object()->path();
      }
    }
  for (auto& [point, area] : pointArea) {
    int items = 0;
    for (auto* ch : point->children())
      if (ch->activeInHierarchy() && !ch->isDestroying() && ch->getComponent<game::Interactable>()) ++items;
    if (items > 1) return std::to_string(items) + " items sit on one point: " + point->path();
  }
  return {};
}

// ---------------------------------------------------------------- The house
// After any scene change, a room the child comes back to holds the items it was left with: the
// count of its own items (those it was laid out with) is the count it had when it was left, so
// none was lost on the way through its record and none doubled; and each is in one place, under
// a live parent of this room, never under something on its way out or kept across scenes.

void Invariants::houseSceneChanged() {
  if (!house_.room.empty()) house_.leftWith[house_.room] = house_.items;
  house_.room.clear();
  house_.items = 0;
}

std::string Invariants::houseProblem() {
  RoomMemory* memory = Engine::get().findService<RoomMemory>();
  if (!memory || !memory->remembering()) return {};
  size_t items = 0;
  for (auto& [key, o] : memory->startObjects()) {
    if (!o || o->isDestroying() || !o->getComponent<game::Interactable>()) continue;
    ++items;
    for (SceneObject* p = o->parent(); p; p = p->parent())
      if (p->isDestroying()) return "item is under something on its way out: " + key + " under " + p->path();
    if (world().isPersistent(o)) return "item went under an object kept across scenes: " + key;
  }
  if (house_.room.empty()) {
    // The first frame the room's memory has put it back: compare with when it was left.
    house_.room = memory->currentRoom();
    auto left = house_.leftWith.find(house_.room);
    if (left != house_.leftWith.end() && left->second != items)
      return house_.room + " was left with " + std::to_string(left->second) + " of its items and holds " +
             std::to_string(items) + " on coming back";
  }
  house_.items = items;
  return {};
}

}  // namespace bm
