// Scene object transforms, hierarchy and component attachment.
#include "engine/core/SceneObject.h"

#include <cstring>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bm {

// Keeps a tree of objects whose nodes store local transforms and work out world values through
// their ancestors. Transform writes end in markTransformDirty, which flags the subtree, and
// localToWorld rebuilds a matrix when it is next read. Active state is instead pushed down the
// tree at once, and the World is then told so that it can make the components' lifecycle calls.
// Parent and child links are plain pointers; the World's object list holds the owning ones.
ObjectRef::ObjectRef(SceneObject* o) {
  if (o) p_ = o->weak_from_this();
}

// The locked pointer ends with this call, so the caller gets a borrowed pointer that does not keep
// the object alive; it is null once the last owner is gone.
SceneObject* ObjectRef::get() const {
  auto s = p_.lock();
  return s.get();
}

SceneObject::SceneObject(World& world, std::string name, uint64_t id) : world_(&world), name_(std::move(name)), id_(id) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The flags must be settled before the World is told, since its notifications read
  // activeInHierarchy_ to choose between onEnable and onDisable.
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  world_->onActiveChanged(this);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto* c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::markTransformDirty() {
  worldDirty_ = true;
  ++transformVersion_;
  ++world_->transformEpoch_;
  // Children that are dirty already are visited too, because their transformVersion_ must move
  // with each change above them.
  for (auto* c : children_) c->markTransformDirty();
}

// Writing the value a transform already holds (behaviours that pin a child in place every
// frame) is no change: the caches that follow transforms (colliders, layouts) stay valid. The
// comparison is by bits, so a -0 or a NaN written over its look-alike still counts as a write.
namespace {
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void SceneObject::setLocalPosition(Vec3 p) {
  if (sameBits(p, localPos_)) return;
  localPos_ = p;
  markTransformDirty();
}
void SceneObject::setLocalRotation(Quat q) {
  const Quat n = q.normalized();
  if (sameBits(n, localRot_)) return;
  localRot_ = n;
  markTransformDirty();
}
void SceneObject::setLocalScale(Vec3 s) {
  if (sameBits(s, localScale_)) return;
  localScale_ = s;
  markTransformDirty();
}

const Mat4& SceneObject::localToWorld() const {
  if (worldDirty_) {
    const Mat4 local = Mat4::trs(localPos_, localRot_, localScale_);
    // Reading the parent's matrix refreshes any dirty ancestor first, so a clean node never sits
    // below a dirty one.
    world_matrix_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_matrix_;
}

Quat SceneObject::rotation() const { return parent_ ? (parent_->rotation() * localRot_).normalized() : localRot_; }

// Multiplies scales axis by axis up the chain and leaves rotation out: a parent at 2 and a child
// at 3 give 6.
Vec3 SceneObject::lossyScale() const { return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_; }

void SceneObject::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(p) : p); }

void SceneObject::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

SceneObject* SceneObject::child(int i) const {
  return i >= 0 && i < static_cast<int>(children_.size()) ? children_[i] : nullptr;
}

int SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i] == this) return static_cast<int>(i);
  return 0;
}

bool SceneObject::isAncestorOf(const SceneObject* o) const {
  for (auto* p = o ? o->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

bool SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return true;
  // Refused moves leave the tree as it was and say why: a refusal is easy to miss otherwise.
  if (newParent == this || isAncestorOf(newParent)) {
    logDebug("SceneObject: " + path() + " stays where it is: under " + newParent->path() +
             " it would be its own ancestor");
    return false;
  }
  if (newParent && &newParent->world() != world_) {
    logDebug("SceneObject: " + path() + " stays where it is: " + newParent->path() + " is in another world");
    return false;
  }
  // Read before the links change, as all three are worked out through parent_.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (*it == this) {
        sib.erase(it);
        break;
      }
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    if (parent_) {
      const Vec3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3; a parent scale of 0 cannot be
      // divided out, so the world value is taken as the local one.
      auto div = [](float a, float b) { return b != 0 ? a / b : a; };
      localPos_ = parent_->worldToLocal().transformPoint(wp);
      localRot_ = (parent_->rotation().inverse() * wr).normalized();
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values stay the same, because a new parent alone can move the
  // object in the world.
  markTransformDirty();
  const bool wasActive = activeInHierarchy_;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  if (wasActive != activeInHierarchy_) world_->onActiveChanged(this);
  return true;
}

// Hands the children over in their order with local values untouched, so their world transforms
// follow the new parent.
void SceneObject::releaseChildren(SceneObject* newParent) {
  if (newParent == this || (newParent && (isAncestorOf(newParent) || &newParent->world() != world_))) return;
  std::vector<SceneObject*> moving;
  moving.swap(children_);
  for (auto* c : moving) {
    c->parent_ = newParent;
    if (newParent) newParent->children_.push_back(c);
    c->markTransformDirty();
    const bool wasActive = c->activeInHierarchy_;
    c->refreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
    if (wasActive != c->activeInHierarchy_) world_->onActiveChanged(c);
  }
}

// Takes the first match at each level that is not being destroyed, and does not go back to try a
// later sibling of the same name. For "a/b" the loop finds "a", is left with "b", then stops on
// the empty rest; a path empty from the start gives this object.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

Component* SceneObject::attach(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  // Stored and linked before onAttached, which may run onCreate and onEnable at once, and those
  // may look up their object or its components.
  components_.push_back(std::move(c));
  world_->onAttached(raw);
  return raw;
}

bool SceneObject::isRemoved(const Component* c) { return c->removed_; }

void SceneObject::removeComponent(Component* c) {
  if (!c || c->object_ != this || c->removed_) return;
  if (c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->onDisable();
  }
  if (c->created_) c->onDestroy();
  c->removed_ = true;
  ++world_->lifecycleEpoch_;
  for (auto it = components_.begin(); it != components_.end(); ++it)
    if (it->get() == c) {
      // The World keeps the component alive until compactLists, since its lists may still hold
      // plain pointers to it.
      world_->removedComponents_.push_back(*it);
      components_.erase(it);
      break;
    }
  world_->listsDirty_ = true;
}

bool SceneObject::frontDrawRank(DrawRank& out) const {
  bool any = false;
  for (auto& c : components_) {
    DrawRank r;
    if (isRemoved(c.get()) || !c->drawRank(r)) continue;
    // The first rank is taken without comparing because out may hold anything on entry; after that
    // only a strictly greater one replaces it, so ties keep the earlier component.
    if (!any || out < r) out = r;
    any = true;
  }
  return any;
}

bool SceneObject::frontDrawRankInHierarchy(DrawRank& out) const {
  bool any = frontDrawRank(out);
  for (auto* ch : children_) {
    DrawRank r;
    if (!ch->frontDrawRankInHierarchy(r)) continue;
    if (!any || out < r) out = r;
    any = true;
  }
  return any;
}

bool SceneObject::drawnLocalBounds(Bounds& out) const {
  for (auto& c : components_)
    if (!isRemoved(c.get()) && c->drawnLocalBounds(out)) return true;
  return false;
}

}  // namespace bm
