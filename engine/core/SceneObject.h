// A scene object: a node of the scene tree with a transform, flags and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace bm {

class World;
class Component;
// Makes a component of type T (see Component.h).
template <class T, class... A>
std::shared_ptr<T> makeComponent(A&&... args);

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject(World& world, std::string name, uint64_t id);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  uint64_t id() const { return id_; }  // creation order within the program run
  ObjectRef ref() { return ObjectRef(this); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  // Active flags: own, and in the hierarchy (own and every ancestor's).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Marked by World::destroy; gone at the end of the frame.
  bool isDestroying() const { return destroying_; }

  // ---- transform ----
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
  void setLocalScale(Vec3 s);

  Vec3 position() const { return localToWorld().translation(); }
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }
  // Bumped whenever this object's world transform may have changed (own or an ancestor's).
  uint64_t transformVersion() const { return transformVersion_; }

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int i) const;
  int siblingIndex() const;
  // Reparent; by default the world transform is kept. nullptr makes a root.
  // Refused (returns false) if it would make the object its own ancestor.
  bool setParent(SceneObject* newParent, bool keepWorld = true);
  bool isAncestorOf(const SceneObject* o) const;
  SceneObject* findChild(std::string_view pathOrName) const;  // "a/b/c" below this object
  SceneObject* root();
  std::string path() const;  // "Root/Child/Leaf"

  // ---- components ----
  template <class T, class... A>
  T* addComponent(A&&... args) {
    auto c = makeComponent<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponentShared(std::shared_ptr<Component> c) { return attach(std::move(c)); }
  void removeComponent(Component* c);  // detached now, destroyed at the end of the frame
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isRemoved(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isRemoved(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first, in child order.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (auto* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class World;
  friend class Component;
  Component* attach(std::shared_ptr<Component> c);
  static bool isRemoved(const Component* c);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isRemoved(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->collect<T>(out, includeInactive);
  }
  void markTransformDirty();
  void refreshActiveInHierarchy(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint64_t id_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;

  Vec3 localPos_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_matrix_;
  mutable bool worldDirty_ = true;
  uint64_t transformVersion_ = 1;

  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace bm
