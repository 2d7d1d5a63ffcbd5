// The physics service: shape queries over the colliders, trigger and collision contacts
// between any two colliders (two that code moves included), and press / drag / release
// notifications for the collider under the primary pointer.
//
// Result order (so a run replays the same):
//   overlaps    by collider creation order (Component::id(), oldest first)
//   ray hits    by distance, ties by creation order; a ray that starts inside a collider
//               hits it at distance 0
//   contacts    each physics step delivers exits, then enters, then stays; within each,
//               pairs go by (lower creation id, higher creation id); each contact goes to
//               the first collider's object's behaviours, then to the second's; stays go
//               only to behaviours whose type answers them (see Component::hearsTriggerStay)
//   pointer     the collider under the pointer whose object is drawn in front wins
//               (PointerRoute::drawnInFront: the renderer's order; objects that draw
//               nothing behind, the newest first); "Ignore Raycast" colliders are skipped;
//               a press the UI has (PointerRoute::uiHasPress) reaches no collider
// Triggers are found by queries. Disabled colliders, colliders of inactive objects and of
// objects being destroyed are not.
#pragma once
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace bm {

class Collider;
struct PhysicsTree;  // the Box2D side, private to the engine

struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
};

class Physics : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Physics;
  // How far an unbounded ray reaches, in world units.
  static constexpr float kLongRay = 1e4f;

  Physics();
  ~Physics() override;

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

  // ---- queries ----
  std::vector<Collider*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = Layers::defaultRaycast());
  // Every collider whose shape overlaps this one's, itself excluded.
  std::vector<Collider*> overlapCollider(Collider& collider, LayerMask mask = LayerMask::all());
  // `dir` need not be unit length; an infinite maxDistance means kLongRay.
  std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 dir, float maxDistance = INFINITY,
                                     LayerMask mask = Layers::defaultRaycast());
  // The oldest collider containing the point, or nullptr.
  Collider* overlapPoint(Vec2 point, LayerMask mask = Layers::defaultRaycast());
  // Every collider containing the point, in creation order.
  std::vector<Collider*> overlapPointAll(Vec2 point, LayerMask mask = Layers::defaultRaycast());
  // The collider a press at this world point lands on (see the pointer order above).
  Collider* topmostAt(Vec2 point, LayerMask mask = Layers::defaultRaycast());

  // Brings every collider in line with its object now (queries do this themselves). False
  // when nothing can have changed since the last time, so it looked at none of them.
  bool syncAll();
  // Runs the contact pass now (Phase::Physics does this every frame while game time runs;
  // with the time scale at 0 contacts wait, presses still work).
  void step();

  // The object pressed by the primary pointer and not yet released, or nullptr.
  SceneObject* pressedObject() const { return pressed_.get(); }
  size_t colliderCount() const { return colliders_.size(); }  // active, enabled ones
  size_t contactCount() const { return touching_.size(); }
  // The box the broad phase files the collider under: its bounds grown a little, and ahead
  // in the direction it last moved. Empty bounds when it is not filed (no shape, or not
  // registered). Queries walk these boxes, so they must stay close to the true bounds.
  Bounds broadPhaseBounds(const Collider& c) const;

  // ---- engine internals, called by Collider ----
  void add(Collider& c);
  void remove(Collider& c);
  void shapeChanged(Collider& c);  // its shapes were just rebuilt or moved
  void requestSync() { needScan_ = true; }  // a field changed through a setter

 private:
  struct Box {  // a tight world box, as b2AABB
    float lx = 0, ly = 0, ux = 0, uy = 0;
  };
  // One registered collider. The contact pass runs over these and the pairs below, not over
  // the colliders themselves: what it needs of each (whether it moved, its kind of shape; its
  // box in boxes_) is copied here, side by side, so a crowded room's step reads a few arrays
  // instead of chasing every collider, its object and its shapes through the heap.
  struct Entry {
    Collider* collider;
    uint64_t id = 0;    // the collider's creation id
    int proxy = -1;
    bool moved = true;  // changed since the last contact pass
    bool empty = true;  // no shape (a copy of shapes().empty())
    bool isBox = false;  // the shape is its box (a copy of shapes().isBox)
    bool trigger = false;  // isTrigger as of the last look at the collider
    uint8_t heard = 0;     // 1: someone on its object answers trigger stays, 2: collision stays
    Vec2 centre;  // of the shape's box when the proxy was last placed
    // Entries (indices) whose broad-phase boxes overlapped this one's when the later of the
    // two was filed; kept both ways. Boxes change only when filed again, so any two shapes
    // that touch are listed here, and a moved collider looks through this list, not the tree.
    std::vector<int> near;
    uint64_t heardEpoch = 0;  // the world's lifecycle epoch `heard` was looked up at
    // Where this step's touching pairs that it comes first in lie in the pair list (they lie
    // together, as the list is sorted): a new pair is told from an old one without a search.
    uint64_t pairsStep = 0;  // the step these were noted in (an older one: it has none)
    int firstPair = 0;
    int pairCount = 0;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;  // creation ids, lower first
  struct Pair {
    PairKey key;
    Collider* a;  // valid while the pair is listed: leaving the world removes its pairs
    Collider* b;
    int ia, ib;   // their entries
    bool trigger;
    bool fresh;  // its enter is not delivered yet (stays start the step after)
  };
  enum class EventKind { Enter, Stay, Exit };
  struct ContactEvent {
    EventKind kind;
    bool trigger;
    PairKey key;
    Collider* a;  // alive while the pair is listed (enters and stays)
    Collider* b;
    std::weak_ptr<Component> wa, wb;  // exits only: their pair is no longer listed
  };

  using Listeners = std::vector<std::shared_ptr<Component>>;
  // The object's active behaviours (only those that answer this stay, for a stay), copied so
  // that handlers may add or remove components while they run. The lists are kept, one per
  // depth of handlers calling back into physics, so steady frames allocate nothing.
  Listeners& listenersOf(SceneObject* o, const ContactEvent* stay);
  void doneWithListeners() { listeners_[--listenerDepth_].clear(); }
  static bool hearsStay(const Collider& c, bool trigger);

  static bool queryable(const Collider& c, LayerMask mask);
  void updateProxy(int entry);
  void fileNear(int entry);   // after its box was filed anew: list what it overlaps now
  void dropNear(int entry);   // off every list it is on
  static bool shapesOverlap(const Collider& a, const Collider& b);
  bool entriesOverlap(int a, int b) const;  // shapesOverlap, boxes first
  Pair* findPair(const PairKey& key);
  bool pairCurrent(const ContactEvent& ev) const;
  void deliver(const ContactEvent& ev);
  void deliverTo(SceneObject* o, Collider& other, const ContactEvent& ev);
  void pointerPass();
  void removePairsOf(Collider& c, int index, int movedFrom);

  std::unique_ptr<PhysicsTree> tree_;
  std::vector<Entry> colliders_;  // any order (removal swaps the last in); index kept in Collider
  std::vector<Box> boxes_;        // each entry's tight box, beside the others for the step's tests
  std::vector<int> proxyEntry_;   // the entry of each broad-phase proxy (by proxy id)
  // While syncAll runs, entries filed anew wait here (with a key that keeps neighbours
  // together) and look for their neighbours after it, in that order: each walk of the tree
  // then finds much of it where the last one left it, in the cache.
  bool fileLater_ = false;
  std::vector<std::pair<uint32_t, int>> toFile_;
  // Pairs touching now, sorted by key (the order contacts are told in).
  std::vector<Pair> touching_;
  std::vector<Pair> added_, merged_;  // a step's new pairs, and the room to merge them in
  std::vector<ContactEvent> exits_, enters_, stays_;  // one step's events, kept for their room
  std::deque<Listeners> listeners_;  // a deque: a deeper list never moves a shallower one
  size_t listenerDepth_ = 0;
  // Bumped when a handler changes touching_; while it equals listedVersion_ (taken when a
  // step's events were listed) every listed event is still current, without a look-up.
  uint64_t pairsVersion_ = 0;
  uint64_t listedVersion_ = 0;
  uint64_t syncedEpoch_ = 0;
  uint64_t stepCount_ = 0;  // full contact passes so far
  // The last step's stays (kept in stays_) are the next step's too while nothing changes.
  bool staysStand_ = false;
  uint64_t staysLifecycle_ = 0;
  bool anyMoved_ = true;  // some entry is marked moved
  bool needScan_ = true;         // a collider arrived or a setter ran
  bool needFieldCheck_ = true;   // once a frame: compare fields written directly, too
  ObjectRef pressed_;
};

inline Physics& physics() { return Engine::get().service<Physics>(); }

// Registers the collider types and IKChain for scene files.
void registerPhysicsTypes();

}  // namespace bm
