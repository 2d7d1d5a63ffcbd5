// The world: every scene object of the running program, the persistent ones included,
// and the lifecycle of their components.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace bm {

class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // Marks the object and its subtree; they are destroyed at the end of the frame.
  void destroy(SceneObject* o);
  void destroy(Component* c) { if (c && c->object()) c->object()->removeComponent(c); }
  // Keeps a root object (and its subtree) across scene loads.
  void keepAcrossLoads(SceneObject* o);
  bool isPersistent(const SceneObject* o) const;

  // While a batch is open (the scene loader builds a file), new components wait; closing
  // the batch runs onCreate and onEnable for all of them, in creation order.
  void beginBatch() { ++batch_; }
  void endBatch();

  // ---- finding (creation order; destroyed-pending objects are skipped) ----
  SceneObject* find(std::string_view name) const;          // first active object by name
  SceneObject* findPath(std::string_view path) const;      // "Root/Child", inactive included
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;  // active ones
  SceneObject* findWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroying_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto* c : o->getComponents<T>()) out.push_back(c);
    }
    return out;
  }
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroying_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (auto* c = o->getComponent<T>()) return c;
    }
    return nullptr;
  }
  std::vector<SceneObject*> roots() const;
  const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }
  // Bumped whenever any object's world transform may have changed: lets a cache of world
  // shapes (physics) skip its check when nothing moved at all.
  uint64_t transformEpoch() const { return transformEpoch_; }
  // Bumped whenever a component arrives or goes, or any component's active-and-enabled state
  // may have changed (enable switches, objects switched on or off or moved under another):
  // lets a cache of who answers what (physics' stay listeners) skip its look when nothing did.
  uint64_t lifecycleEpoch() const { return lifecycleEpoch_; }

  // Services that keep things for components (routine frames) drop them in a release hook:
  // it runs at the end of a frame that destroyed objects or removed components (also on
  // scene unload and shutdown), after their onDestroy and while their memory is still there.
  int addReleaseHook(std::function<void()> hook);
  void removeReleaseHook(int key);

  // ---- frame steps, called by Engine::frame in its documented order ----
  void startPending();       // onStart of behaviours that have not started
  void updateBehaviours();   // onUpdate
  void lateUpdateBehaviours();
  void flushDestroyed();     // end of frame
  // Destroys every object that is not kept across loads, now (scene change).
  void unloadScene();
  // Everything, persistent objects too (shutdown, tests).
  void clear();

  // Behaviours in creation order (for pointer and contact dispatch by the engine).
  template <class F>
  void forEachBehaviourOn(SceneObject* o, F&& f) {
    for (auto& c : o->components_)
      if (c->isBehaviour() && c->isActiveAndEnabled()) f(*c);
  }

 private:
  friend class SceneObject;
  friend class Component;
  void onAttached(Component* c);
  void onActiveChanged(SceneObject* o);  // after activeInHierarchy changed for o's subtree
  void notifyEnabledState(Component* c);  // deliver onCreate/onEnable/onDisable as needed
  void destroyNow(SceneObject* o);
  void compactLists();

  std::vector<std::shared_ptr<SceneObject>> objects_;
  // Behaviours in creation order: those not started yet, and those that answer each frame
  // hook (the rest would only be called to do nothing).
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  uint64_t startScanEpoch_ = 0;  // lifecycleEpoch_ when unstarted_ was last looked through
  std::vector<Component*> pendingCreate_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<std::shared_ptr<Component>> removedComponents_;
  std::vector<SceneObject*> persistent_;
  uint64_t nextObjectId_ = 1;
  uint64_t nextComponentId_ = 1;
  uint64_t transformEpoch_ = 1;
  uint64_t lifecycleEpoch_ = 1;
  int batch_ = 0;
  bool listsDirty_ = false;
  std::vector<std::pair<int, std::function<void()>>> releaseHooks_;
  int nextHookKey_ = 1;
};

}  // namespace bm
