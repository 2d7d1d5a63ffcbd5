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
//               the first collider's object's behaviours, then to the second's
//   pointer     the collider under the pointer whose object is drawn in front wins
//               (PointerRoute::drawnInFront: the renderer's order; objects that draw
//               nothing behind, the newest first); "Ignore Raycast" colliders are skipped;
//               a press the UI has (PointerRoute::uiHasPress) reaches no collider
// Triggers are found by queries. Disabled colliders, colliders of inactive objects and of
// objects being destroyed are not.
#pragma once
#include <cmath>
#include <cstdint>
#include <map>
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

  // Brings every collider in line with its object now (queries do this themselves).
  void syncAll();
  // Runs the contact pass now (Phase::Physics does this every frame while game time runs;
  // with the time scale at 0 contacts wait, presses still work).
  void step();

  // The object pressed by the primary pointer and not yet released, or nullptr.
  SceneObject* pressedObject() const { return pressed_.get(); }
  size_t colliderCount() const { return colliders_.size(); }  // active, enabled ones
  size_t contactCount() const { return touching_.size(); }

  // ---- engine internals, called by Collider ----
  void add(Collider& c);
  void remove(Collider& c);
  void shapeChanged(Collider& c);  // its shapes were just rebuilt or moved
  void requestSync() { needScan_ = true; }  // a field changed through a setter

 private:
  struct Entry {
    Collider* collider;
    int proxy = -1;
    bool moved = true;  // changed since the last contact pass
  };
  struct PairState {
    Collider* a;  // valid while the pair is listed: leaving the world removes its pairs
    Collider* b;
    bool trigger;
    bool fresh;  // its enter is not delivered yet (stays start the step after)
  };
  using PairKey = std::pair<uint64_t, uint64_t>;  // creation ids, lower first
  enum class EventKind { Enter, Stay, Exit };
  struct ContactEvent {
    EventKind kind;
    bool trigger;
    PairKey key;
    Collider* a;  // alive while the pair is listed (enters and stays)
    Collider* b;
    std::weak_ptr<Component> wa, wb;  // exits only: their pair is no longer listed
  };

  static bool queryable(const Collider& c, LayerMask mask);
  void updateProxy(Entry& e);
  static bool shapesOverlap(const Collider& a, const Collider& b);
  bool pairCurrent(const ContactEvent& ev) const;
  void deliver(const ContactEvent& ev);
  void deliverTo(SceneObject* o, Collider& other, const ContactEvent& ev);
  void pointerPass();
  void removePairsOf(Collider& c);

  std::unique_ptr<PhysicsTree> tree_;
  std::vector<Entry> colliders_;  // any order (removal swaps the last in); index kept in Collider
  std::map<PairKey, PairState> touching_;
  // Bumped when a handler changes touching_; while it equals listedVersion_ (taken when a
  // step's events were listed) every listed event is still current, without a look-up.
  uint64_t pairsVersion_ = 0;
  uint64_t listedVersion_ = 0;
  uint64_t syncedEpoch_ = 0;
  bool needScan_ = true;         // a collider arrived or a setter ran
  bool needFieldCheck_ = true;   // once a frame: compare fields written directly, too
  ObjectRef pressed_;
};

inline Physics& physics() { return Engine::get().service<Physics>(); }

// Registers the collider types and IKChain for scene files.
void registerPhysicsTypes();

}  // namespace bm
