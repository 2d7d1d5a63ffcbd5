// Field declarations: each component type declares its public fields once
//
//   void Interactable::declareFields(Fields<Interactable>& f) {
//     f.field("isAllowToDrag", &Interactable::isAllowToDrag)
//      .field("tappingSound", &Interactable::tappingSound);
//   }
//
// and that one list serves the scene loader, the content checker, probes, cloning and
// the debug overlay. A field's kind follows from its member type; see FieldCodec.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace bm {

using Json = nlohmann::json;

// Asset types say how they are named in files by specialising this:
//   template <> struct AssetTraits<AudioClip> { static constexpr const char* kind = "audio"; };
template <class T>
struct AssetTraits;

// Enumerations used as fields specialise this with their member names, in order.
template <class E>
struct EnumNames;

// What a field reader needs from whoever is reading a file: references, assets, and a
// place to report what is wrong. Messages name only the problem; the reader adds the
// file, object path and field.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual SceneObject* resolveObject(const std::string& path) = 0;  // nullptr if none
  virtual std::shared_ptr<const void> loadAsset(std::string_view kind, const std::string& name) = 0;
  virtual void error(const std::string& message) = 0;
};

// What a field writer needs from whoever is writing: how to name an object a reference
// points at. By default its path in the world; a copy of a live tree names the objects inside
// the tree by keys of its own, so the originals are never touched while it writes.
class FieldWriteContext {
 public:
  virtual ~FieldWriteContext() = default;
  virtual std::string objectName(const SceneObject& o) const { return o.path(); }
  // The plain context: paths in the world.
  static const FieldWriteContext& paths();
};

// ---- codecs: one per member type ----
// A codec has read(v, json, context) and write(v); codecs of references (and of lists that
// may hold them) also have write(v, writeContext), which writers use when it exists.
template <class T, class = void>
struct FieldCodec;

namespace detail {
template <class T>
Json writeValue(const T& v, const FieldWriteContext& ctx) {
  if constexpr (requires { FieldCodec<T>::write(v, ctx); })
    return FieldCodec<T>::write(v, ctx);
  else
    return FieldCodec<T>::write(v);
}
}  // namespace detail

namespace detail {
inline bool isNumber(const Json& j) { return j.is_number(); }
std::string describe(const Json& j);  // short text of a JSON value, for messages
// The number as a float; false when it is not finite as one (1e39 fits a double only).
bool finiteFloat(const Json& j, float& out);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static std::string kind() { return "bool"; }
  static bool read(bool& v, const Json& j, FieldContext& c) {
    if (!j.is_boolean()) return c.error("expected true or false, got " + detail::describe(j)), false;
    v = j.get<bool>();
    return true;
  }
  static Json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
  static std::string kind() { return "int"; }
  static bool read(int& v, const Json& j, FieldContext& c) {
    if (!j.is_number_integer()) return c.error("expected an integer, got " + detail::describe(j)), false;
    const auto x = j.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return c.error("integer out of range"), false;
    v = static_cast<int>(x);
    return true;
  }
  static Json write(const int& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static std::string kind() { return "float"; }
  static bool read(float& v, const Json& j, FieldContext& c) {
    if (!j.is_number()) return c.error("expected a number, got " + detail::describe(j)), false;
    float f;
    if (!detail::finiteFloat(j, f)) return c.error("number " + j.dump() + " is too large for a float"), false;
    v = f;
    return true;
  }
  static Json write(const float& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static std::string kind() { return "string"; }
  static bool read(std::string& v, const Json& j, FieldContext& c) {
    if (j.is_null()) return v.clear(), true;
    if (!j.is_string()) return c.error("expected a string, got " + detail::describe(j)), false;
    v = j.get<std::string>();
    return true;
  }
  static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec3> {
  static std::string kind() { return "vec3"; }
  static bool read(Vec3& v, const Json& j, FieldContext& c);
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec2> {
  static std::string kind() { return "vec2"; }
  static bool read(Vec2& v, const Json& j, FieldContext& c);
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

// Written as Euler angles in degrees [x, y, z]; four numbers are read as a quaternion.
template <>
struct FieldCodec<Quat> {
  static std::string kind() { return "rotation"; }
  static bool read(Quat& v, const Json& j, FieldContext& c);
  static Json write(const Quat& v);
};

// [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string kind() { return "color"; }
  static bool read(Color& v, const Json& j, FieldContext& c);
  static Json write(const Color& v);
};

// A list of layer names, or an integer bit mask.
template <>
struct FieldCodec<LayerMask> {
  static std::string kind() { return "layers"; }
  static bool read(LayerMask& v, const Json& j, FieldContext& c);
  static Json write(const LayerMask& v);
};

template <>
struct FieldCodec<ObjectRef> {
  static std::string kind() { return "object"; }
  static bool read(ObjectRef& v, const Json& j, FieldContext& c) {
    if (j.is_null()) return v.reset(), true;
    if (!j.is_string()) return c.error("expected an object path, got " + detail::describe(j)), false;
    SceneObject* o = c.resolveObject(j.get<std::string>());
    if (!o) return c.error("no object at path \"" + j.get<std::string>() + "\""), false;
    v = ObjectRef(o);
    return true;
  }
  static Json write(const ObjectRef& v) { return write(v, FieldWriteContext::paths()); }
  static Json write(const ObjectRef& v, const FieldWriteContext& ctx) { return v ? Json(ctx.objectName(*v.get())) : Json(nullptr); }
};

std::string typeNameOf(const std::type_info& t);  // registered name, or the C++ name

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string kind() { return "ref:" + typeNameOf(typeid(T)); }
  static bool read(Ref<T>& v, const Json& j, FieldContext& c) {
    if (j.is_null()) return v.reset(), true;
    if (!j.is_string()) return c.error("expected an object path, got " + detail::describe(j)), false;
    SceneObject* o = c.resolveObject(j.get<std::string>());
    if (!o) return c.error("no object at path \"" + j.get<std::string>() + "\""), false;
    T* comp = o->getComponent<T>();
    if (!comp) return c.error("object \"" + o->path() + "\" has no " + typeNameOf(typeid(T))), false;
    v = Ref<T>(comp);
    return true;
  }
  static Json write(const Ref<T>& v) { return write(v, FieldWriteContext::paths()); }
  static Json write(const Ref<T>& v, const FieldWriteContext& ctx) {
    return v ? Json(ctx.objectName(*v->object())) : Json(nullptr);
  }
};

// Assets: shared, read-only, named in files by their content name ("cup", "pick_pop").
template <class T>
struct FieldCodec<std::shared_ptr<const T>, std::void_t<decltype(AssetTraits<T>::kind)>> {
  static std::string kind() { return AssetTraits<T>::kind; }
  static bool read(std::shared_ptr<const T>& v, const Json& j, FieldContext& c) {
    if (j.is_null()) return v.reset(), true;
    if (!j.is_string()) return c.error(std::string("expected a ") + AssetTraits<T>::kind + " name, got " + detail::describe(j)), false;
    auto a = c.loadAsset(AssetTraits<T>::kind, j.get<std::string>());
    if (!a) return c.error(std::string("missing ") + AssetTraits<T>::kind + " \"" + j.get<std::string>() + "\""), false;
    v = std::static_pointer_cast<const T>(a);
    return true;
  }
  static Json write(const std::shared_ptr<const T>& v) { return v ? Json(v->name) : Json(nullptr); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string kind() { return "enum"; }
  static bool read(E& v, const Json& j, FieldContext& c) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      for (size_t i = 0; i < std::size(names); ++i)
        if (j.get<std::string>() == names[i]) return v = static_cast<E>(i), true;
    }
    std::string all;
    for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
    return c.error("expected one of " + all + ", got " + detail::describe(j)), false;
  }
  static Json write(const E& v) {
    const auto i = static_cast<size_t>(v);
    return i < std::size(EnumNames<E>::names) ? Json(EnumNames<E>::names[i]) : Json(static_cast<int>(v));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string kind() { return "array<" + FieldCodec<T>::kind() + ">"; }
  static bool read(std::vector<T>& v, const Json& j, FieldContext& c) {
    if (j.is_null()) return v.clear(), true;
    if (!j.is_array()) return c.error("expected an array, got " + detail::describe(j)), false;
    std::vector<T> out(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok = FieldCodec<T>::read(out[i], j[i], c) && ok;
    if (ok) v = std::move(out);
    return ok;
  }
  static Json write(const std::vector<T>& v) { return write(v, FieldWriteContext::paths()); }
  static Json write(const std::vector<T>& v, const FieldWriteContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(detail::writeValue(e, ctx));
    return a;
  }
};

// ---- declarations ----
struct FieldDecl {
  std::string name;
  std::string kind;
  std::function<bool(Component&, const Json&, FieldContext&)> read;
  std::function<Json(const Component&, const FieldWriteContext&)> writeIn;
  // The field's value as a file would hold it; references named by the context.
  Json write(const Component& c, const FieldWriteContext& ctx = FieldWriteContext::paths()) const { return writeIn(c, ctx); }
  // The value names a scene (a string field): the content checker holds it to the catalogue.
  bool namesScene = false;
};

// An operation that content may call by name (button clicks, animation events).
// An operation may take one text argument, written beside the call in content
// ({"call": "keyboardButtons", "arg": "a"}); such an operation is never called without one.
struct MethodDecl {
  std::string name;
  std::function<void(Component&)> call;                            // no argument
  std::function<void(Component&, const std::string&)> callWithText;  // one text argument
  bool takesText() const { return static_cast<bool>(callWithText); }
  // The scene this operation leaves for, when it always leads to the same one: the content
  // checker refuses a button bound to it while that scene is not in the catalogue.
  std::string leadsTo;
};

struct TypeInfo {
  std::string name;
  std::vector<MethodDecl> methods;
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<Component>()> create;
  std::vector<FieldDecl> fields;
  // What a room remembers of a component of this type when the child leaves it (the room's
  // memory, engine/scene/RoomMemory.h): kept fields are written when they differ from the
  // room's start and put back when the room is entered again; public fields and run-time
  // state alike (run-time ones are never read from scene files).
  std::vector<FieldDecl> keptFields;
  // The object carrying this component keeps its place: its parent and local transform.
  bool keepsPlace = false;
  // Called after the kept fields were put back, to show the state in its resting form.
  std::function<void(Component&)> afterRestore;
  const FieldDecl* field(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const MethodDecl* method(std::string_view n) const {
    for (auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
};

template <class C>
class Fields {
 public:
  explicit Fields(TypeInfo& info) : info_(info) {}
  template <class M, class Owner>
  Fields& field(const char* name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.fields.push_back(memberDecl(name, member));
    return *this;
  }
  // A field whose value must also pass `ok` (a size above zero, a scale a room can hold):
  // anything else is refused with its place and `must` ("above 0 and at most 1000").
  template <class M, class Owner>
  Fields& field(const char* name, M Owner::*member, bool (*ok)(const M&), const char* must) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.fields.push_back(FieldDecl{
        name, FieldCodec<M>::kind(),
        [member, ok, must](Component& c, const Json& j, FieldContext& ctx) {
          M v{};
          if (!FieldCodec<M>::read(v, j, ctx)) return false;
          if (!ok(v)) return ctx.error(std::string("must be ") + must + ", got " + detail::describe(j)), false;
          static_cast<C&>(c).*member = v;
          return true;
        },
        [member](const Component& c, const FieldWriteContext& w) {
          return detail::writeValue(static_cast<const C&>(c).*member, w);
        }});
    return *this;
  }
  // A field with its own accessors (engine components whose state sits behind setters).
  template <class M>
  Fields& property(const char* name, std::function<M(const C&)> get, std::function<void(C&, const M&)> set) {
    info_.fields.push_back(propertyDecl(name, std::move(get), std::move(set)));
    return *this;
  }
  template <class Owner>
  Fields& method(const char* name, void (Owner::*fn)()) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.methods.push_back(MethodDecl{name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); }, {}, {}});
    return *this;
  }
  // An operation that always leaves for the scene `sceneName`.
  template <class Owner>
  Fields& move(const char* name, void (Owner::*fn)(), const char* sceneName) {
    method(name, fn);
    info_.methods.back().leadsTo = sceneName;
    return *this;
  }
  // A string field whose value is the name of a scene.
  template <class Owner>
  Fields& sceneField(const char* name, std::string Owner::*member) {
    field(name, member);
    info_.fields.back().namesScene = true;
    return *this;
  }
  template <class Owner>
  Fields& method(const char* name, void (Owner::*fn)(const std::string&)) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.methods.push_back(
        MethodDecl{name, {}, [fn](Component& c, const std::string& text) { (static_cast<C&>(c).*fn)(text); }, {}});
    return *this;
  }
  // ---- what a room remembers (see TypeInfo::keptFields) ----
  // Marks fields declared above as kept.
  Fields& keep(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const FieldDecl* d = info_.field(n);
      if (d) info_.keptFields.push_back(*d);
    }
    return *this;
  }
  // A run-time field kept by the room (never read from a scene file).
  template <class M, class Owner>
  Fields& kept(const char* name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.keptFields.push_back(memberDecl(name, member));
    return *this;
  }
  // Kept state that sits behind accessors (a flower's size, a door's swing).
  template <class M>
  Fields& keptProperty(const char* name, std::function<M(const C&)> get, std::function<void(C&, const M&)> set) {
    info_.keptFields.push_back(propertyDecl(name, std::move(get), std::move(set)));
    return *this;
  }
  Fields& keepsPlace() {
    info_.keepsPlace = true;
    return *this;
  }
  // The operation that shows the kept state once it is back (a derived type's replaces its base's).
  template <class Owner>
  Fields& afterRestore(void (Owner::*fn)()) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.afterRestore = [fn](Component& c) { (static_cast<C&>(c).*fn)(); };
    return *this;
  }

  // The base class's fields come first, as declared there.
  template <class Base>
  Fields& inherit() {
    static_assert(std::is_base_of_v<Base, C>);
    Fields<Base> b(info_);
    Base::declareFields(b);
    return *this;  // methods declared by the base come along in the same list
  }

 private:
  // One declaration, read and written through a member or through accessors: a field and a
  // kept field are built alike and go to different lists.
  template <class M, class Owner>
  static FieldDecl memberDecl(const char* name, M Owner::*member) {
    return FieldDecl{
        name, FieldCodec<M>::kind(),
        [member](Component& c, const Json& j, FieldContext& ctx) {
          return FieldCodec<M>::read(static_cast<C&>(c).*member, j, ctx);
        },
        [member](const Component& c, const FieldWriteContext& w) {
          return detail::writeValue(static_cast<const C&>(c).*member, w);
        }};
  }
  template <class M>
  static FieldDecl propertyDecl(const char* name, std::function<M(const C&)> get, std::function<void(C&, const M&)> set) {
    return FieldDecl{
        name, FieldCodec<M>::kind(),
        [get, set](Component& c, const Json& j, FieldContext& ctx) {
          M v = get(static_cast<const C&>(c));
          if (!FieldCodec<M>::read(v, j, ctx)) return false;
          set(static_cast<C&>(c), v);
          return true;
        },
        [get](const Component& c, const FieldWriteContext& w) { return detail::writeValue(get(static_cast<const C&>(c)), w); }};
  }

  TypeInfo& info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  // Registers T under `name`; its fields come from T::declareFields when it has one.
  template <class T>
  TypeInfo& add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    TypeInfo* raw = info.get();
    if constexpr (!std::is_abstract_v<T>) {
      info->create = [raw] {
        auto c = makeComponent<T>();
        c->setTypeInfo(raw);
        return std::static_pointer_cast<Component>(c);
      };
    }
    if constexpr (requires(Fields<T>& f) { T::declareFields(f); }) {
      Fields<T> f(*info);
      T::declareFields(f);
    }
    return put(std::move(info));
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& t) const;
  std::vector<const TypeInfo*> all() const;

 private:
  TypeInfo& put(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The type of a live component, found by its dynamic type when the registry made it not.
const TypeInfo* typeOf(const Component& c);

// Calls the named operation on every active, enabled component of the object that
// declares it (animation events). Returns how many were called.
int sendMessage(SceneObject& o, std::string_view method);
// Calls the named operation on one component; false when its type has none, or when the
// operation wants a text argument and none is given (or the other way round).
bool callMethod(Component& c, std::string_view method);
bool callMethod(Component& c, std::string_view method, const std::string& text);

}  // namespace bm
