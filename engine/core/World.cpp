// Object creation and destruction, and the lifecycle calls of components.
#include "engine/core/World.h"

#include <algorithm>

namespace bm {

// Owns the scene objects and makes their components' lifecycle calls. Attaching, closing a batch
// and activity changes all meet in notifyEnabledState, which decides on onCreate, onEnable and
// onDisable; the frame steps then deliver starts and updates from lists of plain pointers.
// Destroying is split: destroy marks and queues, and flushDestroyed makes the last calls, runs the
// release hooks and frees the memory in compactLists, so those pointers stay valid until then.
// Handlers can call back into the World, so several loops here walk a copy or an index instead of
// iterators.
World::~World() { clear(); }

SceneObject* World::createObject(std::string name, SceneObject* parent) {
  auto o = std::make_shared<SceneObject>(*this, std::move(name), nextObjectId_++);
  SceneObject* raw = o.get();
  objects_.push_back(std::move(o));
  // The new object keeps its default local transform, now relative to the parent, rather than
  // staying at the world origin. If setParent refuses, it is left as a root.
  if (parent) raw->setParent(parent, false);
  return raw;
}

void World::destroy(SceneObject* o) {
  if (!o || o->destroying_) return;
  struct Mark {
    static void run(SceneObject* s) {
      s->destroying_ = true;
      for (auto* c : s->children_) run(c);
    }
  };
  Mark::run(o);
  pendingDestroy_.push_back(o);
}

void World::keepAcrossLoads(SceneObject* o) {
  if (!o) return;
  o = o->root();
  if (!isPersistent(o)) persistent_.push_back(o);
}

// Judged by the current root, so the answer can change when an object is moved under a kept root
// or out of one.
bool World::isPersistent(const SceneObject* o) const {
  if (!o) return false;
  while (o->parent_) o = o->parent_;
  return std::find(persistent_.begin(), persistent_.end(), o) != persistent_.end();
}

void World::endBatch() {
  // Only the outermost close delivers: with two batches open, the first call takes batch_ from 2
  // to 1 and stops, and the second reaches 0. A call with none open does nothing.
  if (batch_ > 0 && --batch_ == 0) {
    // Handlers may add components or open batches of their own: take the list, and go
    // again while more arrive.
    while (!pendingCreate_.empty()) {
      std::vector<Component*> list;
      list.swap(pendingCreate_);
      for (Component* c : list) {
        c->queuedCreate_ = false;
        notifyEnabledState(c);
      }
    }
  }
}

void World::onAttached(Component* c) {
  ++lifecycleEpoch_;
  c->id_ = nextComponentId_++;
  if (c->isBehaviour()) {
    unstarted_.push_back(c);
    if (c->hearsUpdate()) updaters_.push_back(c);
    if (c->hearsLateUpdate()) lateUpdaters_.push_back(c);
  }
  notifyEnabledState(c);
}

// Brings a component's calls in line with its state, and makes none if nothing has changed, so
// callers may pass a whole subtree. onCreate runs once, the first time the object is active, even
// for a component that is itself switched off; enabledNotified_ pairs each onDisable with an
// earlier onEnable.
void World::notifyEnabledState(Component* c) {
  ++lifecycleEpoch_;
  SceneObject* o = c->object_;
  if (c->removed_ || !o) return;
  if (!o->activeInHierarchy_) {
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      c->onDisable();
    }
    return;
  }
  if (!c->created_) {
    // Only creation waits for the batch; a component created earlier is switched at once.
    if (batch_ > 0) {
      if (!c->queuedCreate_) {
        c->queuedCreate_ = true;
        pendingCreate_.push_back(c);
      }
      return;
    }
    c->created_ = true;
    c->onCreate();
    // onCreate may have removed the component or switched its object off; onEnable must not follow
    // then.
    if (c->removed_ || !o->activeInHierarchy_) return;
  }
  if (c->enabled_ && !c->enabledNotified_) {
    c->enabledNotified_ = true;
    c->onEnable();
  } else if (!c->enabled_ && c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->onDisable();
  }
}

void World::onActiveChanged(SceneObject* o) {
  ++lifecycleEpoch_;
  // Collect first: handlers may change the hierarchy while we notify.
  std::vector<std::weak_ptr<Component>> comps;
  struct Walk {
    static void run(SceneObject* s, std::vector<std::weak_ptr<Component>>& out) {
      for (auto& c : s->components_) out.push_back(c);
      for (auto* ch : s->children_) run(ch, out);
    }
  };
  Walk::run(o, comps);
  for (auto& w : comps)
    if (auto c = w.lock()) notifyEnabledState(c.get());
}

SceneObject* World::find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

SceneObject* World::findPath(std::string_view path) const {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->parent_ || o->destroying_ || o->name_ != head) continue;
    if (slash == std::string_view::npos) return o.get();
    // A root without a match below it is passed over for the next root of the same name, while
    // "Root/" leaves an empty rest and gives the root itself.
    if (auto* found = o->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroying_) out.push_back(o.get());
  return out;
}

void World::startPending() {
  // A behaviour waiting for its start (switched off, or on an inactive object) can only
  // become ready through something that bumps the lifecycle epoch; without that, the look
  // through them would find what it found last frame.
  if (unstarted_.empty() || startScanEpoch_ == lifecycleEpoch_) return;
  // With the epoch at 7 here and a start raising it to 8, the next call finds 7 against 8 and
  // looks again.
  startScanEpoch_ = lifecycleEpoch_;  // before: what the starts switch is looked at next frame
  bool anyStarted = false;
  // By index: a start may add behaviours, and they start in this pass too.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (!c->started_ && !c->removed_ && c->isActiveAndEnabled() && !c->object_->destroying_) {
      c->started_ = true;
      anyStarted = true;
      c->onStart();
    }
  }
  if (anyStarted)
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](Component* c) { return c->started_; }),
                     unstarted_.end());
}

void World::updateBehaviours() {
  const size_t n = updaters_.size();  // behaviours added this frame wait for their start
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->onUpdate();
  }
}

void World::lateUpdateBehaviours() {
  // The count is fixed first and entries are read by index, because a handler that adds a
  // behaviour may make the vector reallocate.
  const size_t n = lateUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->onLateUpdate();
  }
}

void World::destroyNow(SceneObject* o) {
  // Children first leave with their parent; notify the whole subtree, parent first.
  struct Walk {
    static void run(SceneObject* s, std::vector<SceneObject*>& out) {
      out.push_back(s);
      for (auto* ch : s->children_) run(ch, out);
    }
  };
  std::vector<SceneObject*> subtree;
  Walk::run(o, subtree);
  ++lifecycleEpoch_;
  // Two passes, so the subtree gets its onDisable calls before the first onDestroy.
  for (auto* s : subtree) {
    s->destroying_ = true;
    for (auto& c : s->components_) {
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
      }
    }
  }
  for (auto* s : subtree)
    for (auto& c : s->components_) {
      // An object destroyed on its own and again with its parent is met twice; removed_ lets its
      // components hear onDestroy only once.
      if (c->created_ && !c->removed_) c->onDestroy();
      c->removed_ = true;
    }
  // A dying parent keeps the link, as compactLists clears its children_ anyway; only a surviving
  // one must forget the object here.
  if (o->parent_ && !o->parent_->destroying_) {
    auto& sib = o->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    o->parent_ = nullptr;
  }
  persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), o), persistent_.end());
  listsDirty_ = true;
}

void World::compactLists() {
  // Plain pointers go first, while removed_ can still be read from the components they point to.
  for (auto* list : {&unstarted_, &updaters_, &lateUpdaters_})
    list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return c->removed_; }), list->end());
  pendingCreate_.erase(std::remove_if(pendingCreate_.begin(), pendingCreate_.end(),
                                      [](Component* c) { return c->removed_; }),
                       pendingCreate_.end());
  // Dropping the last owning pointer here is what empties every handle to them.
  std::vector<std::shared_ptr<SceneObject>> dying;
  // Stable, so the survivors keep creation order, which the find methods rely on.
  auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                    [](const std::shared_ptr<SceneObject>& o) { return !o->destroying_; });
  dying.assign(std::make_move_iterator(keep), std::make_move_iterator(objects_.end()));
  objects_.erase(keep, objects_.end());
  for (auto& o : dying) o->children_.clear();
  dying.clear();
  removedComponents_.clear();
  listsDirty_ = false;
}

void World::flushDestroyed() {
  do {
    while (!pendingDestroy_.empty()) {
      // Taken as a whole because onDestroy may queue more objects; the loops around it repeat
      // until none are left.
      auto batch = std::move(pendingDestroy_);
      pendingDestroy_.clear();
      for (auto* o : batch) destroyNow(o);
    }
    // Hooks may destroy more (what they free runs destructors): go round until quiet.
    if (listsDirty_)
      for (size_t i = 0; i < releaseHooks_.size(); ++i) {
        auto hook = releaseHooks_[i].second;  // a copy: the hook may remove itself
        hook();
      }
  } while (!pendingDestroy_.empty());
  if (listsDirty_) compactLists();
}

int World::addReleaseHook(std::function<void()> hook) {
  releaseHooks_.emplace_back(nextHookKey_, std::move(hook));
  return nextHookKey_++;
}

void World::removeReleaseHook(int key) {
  releaseHooks_.erase(std::remove_if(releaseHooks_.begin(), releaseHooks_.end(),
                                     [key](const auto& h) { return h.first == key; }),
                      releaseHooks_.end());
}

void World::unloadScene() {
  // Only roots are passed, as their subtrees go along; destroy just marks and queues, so objects_
  // does not change under the loop.
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroying_ && !isPersistent(o.get())) destroy(o.get());
  flushDestroyed();
}

void World::clear() {
  persistent_.clear();
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroying_) destroy(o.get());
  flushDestroyed();
  // Whatever handlers created during the flush is dropped here, along with the lists that point
  // into it.
  objects_.clear();
  unstarted_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  pendingCreate_.clear();
}

}  // namespace bm
