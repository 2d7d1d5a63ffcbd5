// What must hold in a room after every frame, whoever is playing it: the monkey checks it
// while it plays, and a replay of a recorded session checks it again, so a failure found by
// random play can be watched and fixed from its input file.
//
// "At rest" means no finger has been down and no pop-up has shown for the lock grace time,
// and the hand is free (a seed bag still pouring or a shovel still digging is not at rest
// yet). Then no lock is held: not the drag lock, not the camera's, not ForUI.
// The game runs at full speed whenever no settings panel and no full-screen advert is open.
// An item at rest is then either at its start, held, in an area (at one of its points when
// the area has points, with at most one item on each point), or on the floor: at the height
// of a floor strip and sideways within it (or left standing where it was let go touching a
// strip), and on the strip nearest to where it was let go among those straight below it. The
// areas an item carries take things again once it is out of the hand. Nothing that lies in a
// shut cupboard or cell can be taken then, and a thing that could be taken at the start
// cannot be left locked anywhere else.
#pragma once
#include <cstdint>
#include <string>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Math.h"

namespace game {
class Interactable;
}

namespace bm {

struct InvariantLimits {
  double maxFrameSeconds = 0.1;   // a frame a child would notice as a stutter
  double maxLoadSeconds = 0.7;    // a scene load a child would notice as a hang
  double lockGraceSeconds = 3.0;  // game time a lock may outlive the last finger
};

class Invariants {
 public:
  explicit Invariants(InvariantLimits limits) : limits_(limits) {}

  // Call after every scene load (the monkey's own, or one the game made), before the
  // next check: it takes the items' start places and the room's bounds.
  void sceneLoaded();
  // Checks the frame that just ran. `frameSeconds` is its wall time; `loaded` says it
  // included a scene load (which has the load limit instead of the frame limit). Returns
  // what is wrong, or "" when all holds.
  std::string check(double frameSeconds, bool loaded);
  // A scene load outside a frame (the monkey's own), timed against the load limit.
  std::string checkLoad(double seconds) const;

  const InvariantLimits& limits() const { return limits_; }

 private:
  std::string checkItems(bool atRest);
  std::string checkCharacters(bool idle, bool atRest);
  bool inRoom(Vec3 p) const;
  // Nothing in a shut cupboard or cell can be taken (checked at rest).
  std::string shutAwayProblem() const;
  // A thing that could be taken at the start is not left locked outside anything shut.
  std::string lockedProblem() const;
  std::string floorProblem(const game::Interactable& item, Vec3 p) const;

  struct Release {
    Vec3 at;  // where the hand let go of it
  };
  InvariantLimits limits_;
  double lastFingerTime_ = 0;
  double lastPopUpTime_ = 0;  // real time a pop-up last showed
  double dragLockSince_ = 0;  // when the drag lock was last taken
  bool dragLockWas_ = false;
  uint64_t heldId_ = 0;
  Vec3 heldAt_;
  std::unordered_map<uint64_t, Vec3> startPositions_;  // by object id: addresses get reused
  std::unordered_set<uint64_t> startedFree_;            // the items that could be taken at the start
  std::unordered_map<uint64_t, Release> releases_;
  bool startsPending_ = false;  // the items' homes are taken once the room has started
  Bounds roomBounds_;

  // The house's memory: a room entered again holds exactly the items it was left with, each
  // in one place (Invariants.cpp, "The house").
  struct HouseTally {
    std::string room;  // the room being counted ("" until its memory has put it back)
    size_t items = 0;  // its items now
    std::unordered_map<std::string, size_t> leftWith;
  };
  std::string houseProblem();
  void houseSceneChanged();
  HouseTally house_;
};

}  // namespace bm
