// Codecs for the value types, and the type registry.
#include "engine/core/Fields.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace bm {

namespace detail {
std::string describe(const Json& j) {
  // Only the first 40 characters are shown, so only those are written: the value may be
  // huge or nested deep, and printing it whole (recursively) could take the stack.
  constexpr size_t kShown = 40;
  std::string s;
  struct Open {
    const Json* j;
    Json::const_iterator it;
  };
  // An explicit stack replaces recursion: each entry is an open object or array with the position
  // of its next child.
  std::vector<Open> stack;
  auto leaf = [&](const Json& v) {
    if (v.is_string() && v.get_ref<const std::string&>().size() > kShown) {
      s += Json(v.get_ref<const std::string&>().substr(0, kShown)).dump();
    } else {
      s += v.dump();
    }
  };
  auto enter = [&](const Json& v) {
    if (v.is_structured()) {
      s += v.is_object() ? '{' : '[';
      stack.push_back(Open{&v, v.cbegin()});
    } else {
      leaf(v);
    }
  };
  enter(j);
  // Stops as soon as the text is past the limit, leaving containers unclosed; the cut at the end
  // drops that tail anyway.
  while (!stack.empty() && s.size() <= kShown) {
    Open& top = stack.back();
    if (top.it == top.j->cend()) {
      s += top.j->is_object() ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (top.it != top.j->cbegin()) s += ',';
    // The position moves on before the child is entered, so when a nested container is popped its
    // parent resumes at the following element.
    const Json::const_iterator it = top.it++;
    if (top.j->is_object()) s += Json(it.key()).dump() + ":";
    enter(*it);  // may grow the stack: `top` is not used after this
  }
  // 37 characters plus the three dots make exactly kShown.
  if (s.size() > kShown) s = s.substr(0, 37) + "...";
  return s;
}
}  // namespace detail

bool detail::finiteFloat(const Json& j, float& out) {
  // A number such as 1e39 does not fit a float and becomes infinity, which the next line turns
  // into a refusal. `out` is overwritten even then.
  out = j.get<float>();
  return std::isfinite(out);
}

namespace {
// On failure `out` may be partly filled, so the codecs below read into a local array and assign
// the field only after success; a bad value leaves the field as it was.
bool readFloats(const Json& j, size_t n, float* out, FieldContext& c, const char* what) {
  if (!j.is_array() || j.size() != n) {
    c.error(std::string("expected ") + what + ", got " + detail::describe(j));
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      c.error(std::string("expected ") + what + ", got " + detail::describe(j));
      return false;
    }
    if (!detail::finiteFloat(j[i], out[i])) {
      c.error(std::string("number ") + j[i].dump() + " is too large for a float (in " + detail::describe(j) + ")");
      return false;
    }
  }
  return true;
}
}  // namespace

bool FieldCodec<Vec3>::read(Vec3& v, const Json& j, FieldContext& c) {
  // Two numbers set z to 0 rather than keeping the field's earlier z. Any other shape falls
  // through to the three-number read, which reports the error.
  if (j.is_array() && j.size() == 2) {
    float f[2];
    if (!readFloats(j, 2, f, c, "[x, y] or [x, y, z]")) return false;
    v = {f[0], f[1], 0};
    return true;
  }
  float f[3];
  if (!readFloats(j, 3, f, c, "[x, y] or [x, y, z]")) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool FieldCodec<Vec2>::read(Vec2& v, const Json& j, FieldContext& c) {
  float f[2];
  if (!readFloats(j, 2, f, c, "[x, y]")) return false;
  v = {f[0], f[1]};
  return true;
}

bool FieldCodec<Quat>::read(Quat& v, const Json& j, FieldContext& c) {
  // A lone number is a turn about z, the same as [0, 0, z].
  if (j.is_number()) {
    float z;
    if (!detail::finiteFloat(j, z)) return c.error("number " + j.dump() + " is too large for a float"), false;
    v = Quat::euler(0, 0, z);
    return true;
  }
  if (j.is_array() && j.size() == 4) {
    float f[4];
    if (!readFloats(j, 4, f, c, "Euler angles [x, y, z] or a quaternion [x, y, z, w]")) return false;
    // Normalised because the four numbers in a file need not have unit length.
    v = Quat{f[0], f[1], f[2], f[3]}.normalized();
    return true;
  }
  float f[3];
  if (!readFloats(j, 3, f, c, "Euler angles [x, y, z] or a quaternion [x, y, z, w]")) return false;
  v = Quat::euler(f[0], f[1], f[2]);
  return true;
}

Json FieldCodec<Quat>::write(const Quat& v) {
  // Written as three angles, which read() takes back through its last branch; four numbers would
  // be taken for a quaternion.
  const Vec3 e = v.eulerAngles();
  return Json::array({e.x, e.y, e.z});
}

bool FieldCodec<Color>::read(Color& v, const Json& j, FieldContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is tested first because sscanf would accept trailing text and single hex digits.
    // "#ff8000" gives 255, 128, 0 with alpha left at 255, so about {1, 0.5, 0, 1}.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) return c.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + detail::describe(j)), false;
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3];
    if (!readFloats(j, 3, f, c, "a colour [r, g, b, a]")) return false;
    v = {f[0], f[1], f[2], 1};
    return true;
  }
  float f[4];
  if (!readFloats(j, 4, f, c, "a colour [r, g, b, a]")) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

Json FieldCodec<Color>::write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }

bool FieldCodec<LayerMask>::read(LayerMask& v, const Json& j, FieldContext& c) {
  if (j.is_number_integer()) {
    // The cast keeps the low 32 bits, so -1 selects all 32 layers.
    v.bits = static_cast<uint32_t>(j.get<int64_t>());
    return true;
  }
  if (!j.is_array()) return c.error("expected a list of layer names, got " + detail::describe(j)), false;
  // Collected apart from the field, so an unknown name halfway through the list leaves the old
  // mask. Layers with indices 0 and 3 give 1 | 8 = 9, and an empty list gives 0.
  uint32_t bits = 0;
  for (auto& e : j) {
    const int i = e.is_string() ? Layers::index(e.get<std::string>()) : -1;
    if (i < 0) return c.error("unknown layer " + detail::describe(e)), false;
    bits |= 1u << i;
  }
  v.bits = bits;
  return true;
}

Json FieldCodec<LayerMask>::write(const LayerMask& v) {
  Json a = Json::array();
  for (int i = 0; i < 32; ++i)
    if (v.has(i)) {
      auto n = Layers::name(i);
      // A set bit without a layer name would be lost in a list of names, so the whole mask is
      // written as an integer instead, which read() also accepts.
      if (n.empty()) return static_cast<int64_t>(v.bits);
      a.push_back(std::string(n));
    }
  return a;
}

const FieldWriteContext& FieldWriteContext::paths() {
  static const FieldWriteContext plain;
  return plain;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Takes ownership. Each TypeInfo sits behind its own unique_ptr, so the raw pointers in both maps,
// and the one captured by the create function, stay valid while types_ grows.
TypeInfo& TypeRegistry::put(std::unique_ptr<TypeInfo> info) {
  TypeInfo* raw = info.get();
  // Only the name is compared. On a repeat the new info is freed on return and the caller gets the
  // one already stored, so nobody may keep a pointer to the info passed in.
  if (auto it = byName_.find(raw->name); it != byName_.end()) {
    // Registering twice (tests re-running set-up) keeps the first.
    return *it->second;
  }
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  types_.push_back(std::move(info));
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const std::type_info& t) const {
  // Matches the exact type only: an unregistered class derived from a registered one is not found.
  auto it = byType_.find(std::type_index(t));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

std::string typeNameOf(const std::type_info& t) {
  if (auto* i = TypeRegistry::instance().find(t)) return i->name;
  return t.name();
}

const TypeInfo* typeOf(const Component& c) {
  if (c.typeInfo()) return c.typeInfo();
  // Component is polymorphic, so typeid gives the dynamic type here. The result is null when that
  // type was never registered, and callers must check for it.
  return TypeRegistry::instance().find(typeid(c));
}

int sendMessage(SceneObject& o, std::string_view method) {
  int n = 0;
  // Copy: an operation may add or remove components.
  std::vector<std::weak_ptr<Component>> comps(o.components().begin(), o.components().end());
  // Components added by an operation are not in the copy and are not called. One freed or disabled
  // by an earlier operation is skipped, and the locked pointer keeps the current one alive until
  // its call returns.
  for (auto& w : comps) {
    auto c = w.lock();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Components whose type lacks the operation, or declares it as taking text, are not counted.
    if (callMethod(*c, method)) ++n;
  }
  return n;
}

bool callMethod(Component& c, std::string_view method) {
  const TypeInfo* t = typeOf(c);
  const MethodDecl* m = t ? t->method(method) : nullptr;
  // This overload and the one below split on takesText(), so an operation called in the wrong form
  // returns false and nothing runs. An unregistered type ends here too, with m null.
  if (!m || m->takesText()) return false;
  m->call(c);
  return true;
}

bool callMethod(Component& c, std::string_view method, const std::string& text) {
  const TypeInfo* t = typeOf(c);
  const MethodDecl* m = t ? t->method(method) : nullptr;
  if (!m || !m->takesText()) return false;
  m->callWithText(c, text);
  return true;
}

}  // namespace bm
