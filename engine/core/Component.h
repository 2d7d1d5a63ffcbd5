// Components and behaviours. A component is data or machinery attached to a scene
// object (a sprite, a collider, an audio channel); a behaviour is a component with the
// per-frame and lifecycle hooks that game code overrides.
//
// Lifecycle of a behaviour (see World.h for where each runs in the frame):
//   onCreate   once, when its object is first active in the hierarchy (for objects
//              loaded from a scene file: after every object and field of the file exists)
//   onEnable   every time it becomes active and enabled (right after onCreate the first time)
//   onStart    once, before its first onUpdate
//   onUpdate / onLateUpdate   every frame while active and enabled
//   onDisable  when it stops being active and enabled (also before onDestroy)
//   onDestroy  once, at the end of the frame it was destroyed in
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace bm {

struct TypeInfo;
struct Bounds;
template <class T>
class Fields;  // field declarations, see Fields.h
class Collider;

// Where a drawn component stands in the renderer's draw order: sorting layer index first,
// then sortingOrder, then creation (later drawn on top). Greater is drawn in front. The one
// rule for "on top" wherever the pointer asks (see docs/input-route.md).
struct DrawRank {
  int layer = 0;
  int order = 0;
  uint64_t created = 0;
  bool operator<(const DrawRank& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    return created < o.created;
  }
};

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* object() const { return object_; }
  SceneObject& obj() const { return *object_; }
  const TypeInfo* typeInfo() const { return type_; }  // set by the registry's factory
  void setTypeInfo(const TypeInfo* t) { type_ = t; }
  uint64_t id() const { return id_; }

  bool enabled() const { return enabled_; }
  bool started() const { return started_; }  // onStart has run
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && !removed_; }
  bool isRemoved() const { return removed_; }

  template <class T>
  T* getComponent() const { return object_->getComponent<T>(); }

  std::weak_ptr<Component> weakSelf() { return weak_from_this(); }

  // True for behaviours: the world calls the hooks below on them.
  virtual bool isBehaviour() const { return false; }

  // ---- what it draws, for the layers below drawing (drawn components answer) ----
  // Its place in the draw order while it is drawn; false when it draws nothing.
  virtual bool drawRank(DrawRank&) const { return false; }
  // The rectangle it draws, in its object's own units (a box collider sizes itself by it);
  // false when it has no picture.
  virtual bool drawnLocalBounds(Bounds&) const { return false; }

  // ---- hooks ----
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The primary pointer pressed, dragged (held, every frame) and released on this
  // object's collider (the release goes to the object that was pressed).
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  // Contacts between this object's colliders and others': trigger contacts when either
  // is a trigger, collision contacts otherwise.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(Collider&) {}
  virtual void onCollisionStay(Collider&) {}
  virtual void onCollisionExit(Collider&) {}

  // Whether this component's type answers stays (overrides onTriggerStay / onCollisionStay)
  // and the per-frame hooks (onUpdate / onLateUpdate). A stay goes to every touching pair
  // on every step, and the frame hooks to every behaviour on every frame, so the engine
  // calls only those that answer. makeComponent learns it from the type; a component made
  // any other way is taken to answer all of them.
  bool hearsTriggerStay() const { return hooks_ & kTriggerStayHook; }
  bool hearsCollisionStay() const { return hooks_ & kCollisionStayHook; }
  bool hearsUpdate() const { return hooks_ & kUpdateHook; }
  bool hearsLateUpdate() const { return hooks_ & kLateUpdateHook; }
  static constexpr uint8_t kTriggerStayHook = 1, kCollisionStayHook = 2, kUpdateHook = 4, kLateUpdateHook = 8;
  static constexpr uint8_t kAllHooks = kTriggerStayHook | kCollisionStayHook | kUpdateHook | kLateUpdateHook;
  void setHooks(uint8_t hooks) { hooks_ = hooks; }  // makeComponent's, before it is attached

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  uint64_t id_ = 0;
  bool enabled_ = true;
  bool removed_ = false;
  bool created_ = false;    // onCreate has run
  bool started_ = false;    // onStart has run
  bool enabledNotified_ = false;  // onEnable delivered and not yet matched by onDisable
  bool queuedCreate_ = false;     // waiting in the world's batch for its onCreate
  uint8_t hooks_ = kAllHooks;
};

class Behaviour : public Component {
 public:
  bool isBehaviour() const override { return true; }
};

// Whether T declares a stay hook itself or inherits it from a class that does: then the
// hook's address names that class instead of Component. A declaration that cannot be seen
// from here (a private override) counts as declared.
template <class T>
inline constexpr bool kDeclaresTriggerStay =
    !requires { requires std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>; };
template <class T>
inline constexpr bool kDeclaresCollisionStay =
    !requires { requires std::is_same_v<decltype(&T::onCollisionStay), void (Component::*)(Collider&)>; };
template <class T>
inline constexpr bool kDeclaresUpdate = !requires { requires std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>; };
template <class T>
inline constexpr bool kDeclaresLateUpdate =
    !requires { requires std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>; };

template <class T, class... A>
std::shared_ptr<T> makeComponent(A&&... args) {
  auto c = std::make_shared<T>(std::forward<A>(args)...);
  static_cast<Component&>(*c).setHooks(
      static_cast<uint8_t>((kDeclaresTriggerStay<T> ? Component::kTriggerStayHook : 0) |
                           (kDeclaresCollisionStay<T> ? Component::kCollisionStayHook : 0) |
                           (kDeclaresUpdate<T> ? Component::kUpdateHook : 0) |
                           (kDeclaresLateUpdate<T> ? Component::kLateUpdateHook : 0)));
  return c;
}

template <class T>
Ref<T>::Ref(T* c) {
  if (c) p_ = static_cast<Component*>(c)->weakSelf();
}

}  // namespace bm
