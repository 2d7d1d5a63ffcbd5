// Button: click listeners, authored click calls and the look of its states.
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Log.h"

namespace bm {

// Turns authored click calls from JSON into checked ButtonCall values and back, and runs them when
// a button is clicked. Reading resolves the object path and checks the operation against the
// methods declared by the object's components. Running looks the operation up again, since the
// object may have changed or gone by then. A click runs the code listeners first, then passes the
// authored calls one by one to runCall, where one that cannot be made ends in a warning.
bool FieldCodec<ButtonCall>::read(ButtonCall& v, const Json& j, FieldContext& c) {
  if (!j.is_object()) return c.error("expected {\"object\": path, \"call\": \"Operation\"}, got " + detail::describe(j)), false;
  // Unknown keys are errors, so a misspelt optional key such as "args" is reported instead of
  // being silently dropped.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "object" && it.key() != "call" && it.key() != "component" && it.key() != "arg")
      return c.error("unknown key \"" + it.key() + "\" in a click call (expected object, call, component, arg)"), false;
  if (!j.contains("object") || !j["object"].is_string())
    return c.error("a click call needs \"object\": the path of the object to call"), false;
  if (!j.contains("call") || !j["call"].is_string() || j["call"].get<std::string>().empty())
    return c.error("a click call needs \"call\": the name of an operation"), false;
  if (j.contains("component") && !j["component"].is_string())
    return c.error("\"component\" of a click call must be a type name"), false;
  if (j.contains("arg") && !j["arg"].is_string())
    return c.error("\"arg\" of a click call must be a text, got " + detail::describe(j["arg"])), false;
  // Filled apart from v and moved into it only on success, so a failed read leaves v as it was.
  ButtonCall out;
  out.hasArg = j.contains("arg");
  if (out.hasArg) out.arg = j["arg"].get<std::string>();
  out.objectPath = j["object"].get<std::string>();
  out.call = j["call"].get<std::string>();
  if (j.contains("component")) out.component = j["component"].get<std::string>();
  SceneObject* o = c.resolveObject(out.objectPath);
  if (!o) return c.error("no object at path \"" + out.objectPath + "\""), false;
  // Every object and component of the file exists by the time fields are read, so a
  // misspelt operation is caught here rather than on the child's first tap.
  std::string offered;
  for (auto& comp : o->components()) {
    const TypeInfo* t = typeOf(*comp);
    if (!t || (!out.component.empty() && t->name != out.component)) continue;
    if (const MethodDecl* m = t->method(out.call)) {
      // The first matching component that declares the operation decides: a mismatch over "arg"
      // fails here without trying later components.
      if (m->takesText() != out.hasArg)
        return c.error("the operation \"" + out.call + "\" of " + t->name +
                       (m->takesText() ? " needs a text: add \"arg\"" : " takes no argument: remove \"arg\"")),
               false;
      out.object = ObjectRef(o);
      v = std::move(out);
      return true;
    }
    // Gathers what the searched components do declare, for example "Door.Open, Door.Close", for
    // the error below.
    for (auto& m : t->methods) offered += (offered.empty() ? "" : ", ") + t->name + "." + m.name;
  }
  return c.error("nothing on \"" + out.objectPath + "\"" + (out.component.empty() ? "" : " (" + out.component + ")") +
                 " declares the operation \"" + out.call + "\"" + (offered.empty() ? "" : " (it has " + offered + ")")),
         false;
}

// Prefers the object's present path, so a renamed or moved object is written where it is now; the
// path as read serves only when the object is gone. Testing hasArg rather than the text keeps an
// empty argument.
Json FieldCodec<ButtonCall>::write(const ButtonCall& v) {
  Json j = {{"object", v.object ? v.object->path() : v.objectPath}, {"call", v.call}};
  if (!v.component.empty()) j["component"] = v.component;
  if (v.hasArg) j["arg"] = v.arg;
  return j;
}

void Button::declareFields(Fields<Button>& f) {
  f.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("transition", &Button::transition)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("pressedSprite", &Button::pressedSprite)
      .field("disabledSprite", &Button::disabledSprite)
      .field("bounce", &Button::bounce);
}

int Button::addListener(std::function<void()> fn) {
  listeners_.push_back(Listener{nextListener_, std::move(fn)});
  // Returns the id just stored, then advances. Ids are not reused after a removal, so an old id
  // cannot remove a newer listener.
  return nextListener_++;
}

void Button::removeListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

Color Button::currentTint() const {
  // Disabled wins over pressed: a button disabled while held down shows disabledColor.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void runCall(const ButtonCall& call, const std::string& caller) {
  SceneObject* target = call.object.get();
  if (!target) {
    logWarning(caller + ": the object \"" + call.objectPath + "\" of its click call \"" + call.call + "\" is gone");
    return;
  }
  // Weak copies are walked because a called method may change the object's component list; each
  // lock keeps its component alive during its own call.
  std::vector<std::weak_ptr<Component>> comps(target->components().begin(), target->components().end());
  for (auto& w : comps) {
    auto c = w.lock();
    if (!c || c->isRemoved()) continue;
    if (!call.component.empty()) {
      const TypeInfo* t = typeOf(*c);
      if (!t || t->name != call.component) continue;
    }
    // Stops at the first component that takes the call, so two components declaring the same
    // operation do not both run. An empty text still counts as an argument, as hasArg makes the
    // choice.
    if (call.hasArg ? callMethod(*c, call.call, call.arg) : callMethod(*c, call.call)) return;
  }
  logWarning(caller + ": nothing on \"" + target->path() + "\"" +
             (call.component.empty() ? std::string() : " (" + call.component + ")") + " declares \"" + call.call + "\"");
}

void Button::click() {
  // Taken before any callback runs, since the object may be gone when a later warning needs the
  // name.
  const std::string me = object() ? object()->path() : std::string("?");
  // Copies: a listener may add or remove listeners, or destroy this button's object.
  const auto listeners = listeners_;
  const auto calls = onClick;
  auto self = weakSelf();
  for (auto& l : listeners)
    if (l.fn) l.fn();
  for (const ButtonCall& call : calls) {
    // Checked before every call, because a listener or an earlier call may have destroyed the
    // button; the remaining authored calls are then dropped.
    if (self.expired()) return;
    runCall(call, "Button \"" + me + "\"");
  }
}

}  // namespace bm
