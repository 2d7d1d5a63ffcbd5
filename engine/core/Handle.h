// Weak handles between scene objects and components. A handle reads as empty once its
// target has been destroyed (at the end of the frame it was destroyed in), so nothing
// holds a dangling pointer across frames.
#pragma once
#include <memory>

namespace bm {

class SceneObject;
class Component;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(SceneObject* o);  // NOLINT: handles are made freely from objects
  SceneObject* get() const;
  SceneObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(const SceneObject* o) const { return get() == o; }
  void reset() { p_.reset(); }

 private:
  std::weak_ptr<SceneObject> p_;
};

// Handle to a component of type T (or a subclass).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* c);  // NOLINT
  T* get() const {
    auto s = p_.lock();
    return s ? static_cast<T*>(s.get()) : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { p_.reset(); }
  // Untyped access, for the field loader.
  const std::weak_ptr<Component>& weak() const { return p_; }
  void setWeak(std::weak_ptr<Component> w) { p_ = std::move(w); }

 private:
  std::weak_ptr<Component> p_;
};

}  // namespace bm
