// The scene and template builder: plan, create, read fields (see SceneBuild.h).
#include "engine/scene/SceneBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"

namespace bm {

namespace {
// Root of the tree under construction. It turns up as the first step of the new objects' paths,
// which is why error messages cut it out again.
constexpr const char* kHolderName = "~building";
constexpr float kMaxScale = 1000;  // either way: mirrored objects have -1

// A '/' parts the steps of a path, so a name holding one could not be found by a reference or by
// an override key.
bool validName(const std::string& n) { return !n.empty() && n.find('/') == std::string::npos; }

std::string joinNames(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : sep) + e;
  return s;
}

// Goes into the message for an unknown field, so a misspelt key is shown next to the names that
// would have worked.
std::string fieldList(const TypeInfo& t) {
  std::vector<std::string> names;
  for (auto& f : t.fields) names.push_back(f.name);
  return names.empty() ? std::string(t.name + " has no fields") : t.name + "'s fields are " + joinNames(names, ", ");
}
}  // namespace

// What a field reader sees: reference and asset look-ups, and errors placed at the field.
class SceneBuild::Context : public FieldContext {
 public:
  // A short-lived context: one is made for a set of object keys or for one read, and its place is
  // filled in before the values are read.
  SceneBuild& b;
  int src = 0;
  // Node index of the template root that "./" paths count from; -1 when there is none, and such
  // paths then do not resolve.
  int base = -1;
  std::string ptr, objPath, what;
  // When set, the place is field `fieldKey` of `typeName` below `ptr` (put together only
  // when there is an error: most fields have none).
  const std::string* fieldKey = nullptr;
  // Must be set whenever fieldKey is, because error() reads both.
  const std::string* typeName = nullptr;
  std::string note;        // why the last reference did not resolve
  std::string assetError;  // why the last asset did not load

  explicit Context(SceneBuild& build) : b(build) {}
  // A failed look-up may leave its reason in note. The field's reader then reports the failure
  // through error(), which appends that reason.
  SceneObject* resolveObject(const std::string& path) override { return b.resolve(path, src, base, note); }
  // Returns null on failure and keeps the loader's message aside, so that error() can use it in
  // place of the reader's more general one.
  std::shared_ptr<const void> loadAsset(std::string_view kind, const std::string& name) override {
    std::string err;
    auto a = assets().load(kind, name, err);
    if (!a) assetError = err;
    return a;
  }
  void error(const std::string& message) override {
    std::string m = message;
    if (!assetError.empty()) m = assetError;  // the loader's message says which file it looked in
    // Paths in messages are the file's own, not those of the holder we build under.
    const std::string hidden = std::string("\"") + kHolderName + "/";
    // Keeps the opening quote and drops the 10 characters of "~building/": "~building/Room/Door"
    // in quotes becomes "Room/Door". Searching on from the same spot is enough, as the text only
    // gets shorter.
    for (size_t at = m.find(hidden); at != std::string::npos; at = m.find(hidden, at)) m.erase(at + 1, hidden.size() - 1);
    if (!note.empty()) m += " (" + note + ")";
    if (fieldKey) b.error(src, ptr + pointerKey(*fieldKey), objPath, *typeName + "." + *fieldKey, m);
    else b.error(src, ptr, objPath, what, m);
    // Both reasons belong to the error just written; left in place they would be added to the
    // next, unrelated one.
    assetError.clear();
    note.clear();
  }
};

// The whole tree grows under one inactive holder, so it can be handed over or thrown away in one
// go.
SceneBuild::SceneBuild(World& world) : world_(world) {
  SceneObject* h = world_.createObject(kHolderName);
  h->setActive(false);  // nothing below it is active: no hook runs while we build
  holder_ = ObjectRef(h);
}

// A holder still alive here means release() was not reached, so what was built goes with it. The
// world is not flushed from a destructor; the destruction is left to the world's own time.
SceneBuild::~SceneBuild() {
  if (holder_) discard(false);
}

// Returns the index by which nodes, reads and errors refer to this source. The text is not copied,
// so it has to outlive the build: scene text is owned by ownedText_, template text is held through
// keep_.
int SceneBuild::addSource(std::string path, const std::string* text, bool isTemplate, bool label) {
  sources_.push_back(Source{std::move(path), text, isTemplate, label});
  return static_cast<int>(sources_.size()) - 1;
}

// With the text at hand the JSON pointer can be turned into a place in the file. A label stands
// alone, and other sources get the bare pointer, for example "copy of Tray: /scale".
std::string SceneBuild::where(int src, const std::string& ptr) const {
  const Source& s = sources_[src];
  if (s.text) return JsonFile::where(s.path, *s.text, ptr);
  if (s.label) return s.path;
  return s.path + ": " + (ptr.empty() ? std::string("/") : ptr);
}

// Puts the message together from the parts that are not empty, as place: object: what: message.
// The finished string is the key for dropping repeats, so the same complaint about two objects is
// still listed twice. Needs src to be a valid index, so a source must be added before the first
// error.
void SceneBuild::error(int src, const std::string& ptr, const std::string& objPath, const std::string& what,
                       const std::string& message) {
  std::string s = where(src, ptr);
  if (!objPath.empty()) s += ": " + objPath;
  if (!what.empty()) s += ": " + what;
  s += ": " + message;
  if (seen_.insert(s).second) {
    errors_.push_back(std::move(s));
    // Runs in step with errors_: the same index in both lists speaks of the same message. Adding
    // to one without the other would mix up which errors come from templates.
    inTemplate_.push_back(sources_[src].isTemplate);
  }
}

// For messages that already carry their own place, such as those of the JSON parser.
void SceneBuild::rawError(std::string message) {
  if (seen_.insert(message).second) {
    errors_.push_back(std::move(message));
    inTemplate_.push_back(false);
  }
}

std::string SceneBuild::errorText() const { return joinNames(errors_, "\n"); }

// Creating a node and doing a read count as one unit each. With 10 nodes and 30 reads, after the
// nodes and 10 of the reads it gives 20 / 40 = 0.5. Before anything is planned it gives 0, and a
// finished build gives 1 even when it ended with errors.
float SceneBuild::progress() const {
  if (stage_ == Stage::Done) return 1.0f;
  const size_t total = nodes_.size() + reads_.size();
  return total ? static_cast<float>(nextNode_ + nextRead_) / static_cast<float>(total) : 0.0f;
}

// ---------------------------------------------------------------- planning

void SceneBuild::planScene(const std::string& sceneName) {
  const std::string path = assets().sourcePath("scenes/" + sceneName + ".json");
  std::string text, err;
  // The name becomes part of a file path, so an empty one, one with a '/', "." and ".." are
  // refused before a file is opened.
  if (!validName(sceneName) || sceneName == "." || sceneName == "..") {
    planned_ = true;
    // Added first so that the error below has a source 0 to point at.
    addSource(path, nullptr, false);
    error(0, "", "", "", "\"" + sceneName + "\" is not a scene name");
    return;
  }
  if (!Assets::readFile(path, text, err)) {
    planned_ = true;
    addSource(path, nullptr, false);
    rawError(path + ": no file for scene \"" + sceneName + "\"");
    return;
  }
  planSceneText(sceneName, path, std::move(text));
}

// Planning checks the structure and fills nodes_, comps_ and reads_; the world gets no scene
// object until step(). Most errors do not end it, so one run can report several mistakes.
void SceneBuild::planSceneText(const std::string& sceneName, const std::string& path, std::string text) {
  planned_ = true;
  mode_ = Mode::Scene;
  auto file = std::make_unique<JsonFile>();
  std::string err;
  const bool parsed = file->parse(path, std::move(text), err);
  // The text is kept even when parsing failed. It sits behind its own pointer because sources_
  // holds its address, which must not move when ownedText_ grows.
  ownedText_.push_back(std::make_unique<std::string>(std::move(file->text)));
  const int src = addSource(path, ownedText_.back().get(), false);
  if (!parsed) {
    rawError(err);
    return;
  }
  // reads_ will point into this document until the last field is read, so it must live as long as
  // the build and keep its address.
  ownedJson_.push_back(std::make_unique<Json>(std::move(file->doc)));
  const Json& doc = *ownedJson_.back();
  if (!doc.is_object()) {
    error(src, "", "", "", "a scene file holds {\"scene\": NAME, \"objects\": [...]}");
    return;
  }
  // An unknown key is reported but planning goes on with the rest.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scene" && it.key() != "objects")
      error(src, pointerKey(it.key()), "", "", "unknown key \"" + it.key() + "\" (a scene has \"scene\" and \"objects\")");
  // The "scene" key may be left out; when present it must agree with the name asked for, which
  // catches a file copied under a new name.
  if (auto s = doc.find("scene"); s != doc.end()) {
    if (!s->is_string()) error(src, "/scene", "", "", "\"scene\" must be the scene's name");
    else if (s->get<std::string>() != sceneName)
      error(src, "/scene", "", "", "the file of scene \"" + sceneName + "\" says it is \"" + s->get<std::string>() + "\"");
  }
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    error(src, "", "", "", "a scene needs \"objects\": [...]");
    return;
  }
  planRoots(*objects, src, "/objects");
}

void SceneBuild::planRoots(const Json& objects, int src, const std::string& ptr) {
  if (!objects.is_array()) {
    error(src, ptr, "", "", "expected a list of objects, got " + detail::describe(objects));
    return;
  }
  std::vector<std::string> stack;
  // The roots have no parent and no template base. The stack can be shared, because planUse pops
  // what it pushed before the next root is planned.
  for (size_t i = 0; i < objects.size(); ++i) planObject(objects[i], src, ptr + pointerIndex(i), -1, -1, stack, {});
}

// parentPath serves the messages only: "Room/Table" gives the prefix "Room/Table/", so errors show
// where the new object was meant to go. The real parent is given to release().
void SceneBuild::planTemplate(const std::string& templateName, const std::string& parentPath) {
  planned_ = true;
  mode_ = Mode::Template;
  pathPrefix_ = parentPath.empty() ? "" : parentPath + "/";
  // A use of the template with nothing changed, so templates are made one way only.
  ownedJson_.push_back(std::make_unique<Json>(Json{{"template", templateName}}));
  // Marked as a label, so errors here name the call and not a place in a file nobody wrote.
  const int src = addSource("instantiate(\"" + templateName + "\")", nullptr, false, true);
  std::vector<std::string> stack;
  planObject(*ownedJson_.back(), src, "", -1, -1, stack, {});
}

// Goes by the name of the template, so it takes the same road through the assets as the overload
// above.
void SceneBuild::planTemplate(const TemplateRef& tpl, const std::string& parentPath) {
  if (!tpl) {
    planned_ = true;
    mode_ = Mode::Template;
    addSource("instantiate", nullptr, false, true);
    error(0, "", "", "", "no template given");
    return;
  }
  planTemplate(tpl->name, parentPath);
}

// Plans one object and, by recursion, what lies below it. parent is a node index, or -1 for a
// root; base is the node "./" counts from; stack holds the templates being unfolded; uses lists
// the template uses that end at this object, innermost first. A node is added before its children,
// and createNext relies on that order to find a parent already made.
void SceneBuild::planObject(const Json& j, int src, const std::string& ptr, int parent, int base,
                            std::vector<std::string>& stack, const std::vector<Use>& uses) {
  const std::string parentPath = parent >= 0 ? nodes_[parent].path + "/" : pathPrefix_;
  if (!j.is_object()) {
    error(src, ptr, parentPath.empty() ? "" : parentPath.substr(0, parentPath.size() - 1), "",
          "expected an object {\"name\": ...}, got " + detail::describe(j));
    return;
  }
  // A tree this deep is a damaged or hostile file, not a room; refusing it here keeps
  // the planning (which recurses once a level) and every later walk within the stack.
  int depth = 1;
  // Counts this object and its ancestors: a root has depth 1, its child 2.
  for (int p = parent; p >= 0; p = nodes_[p].parent) ++depth;
  if (depth > kMaxObjectDepth) {
    error(src, ptr, parentPath.empty() ? "" : parentPath.substr(0, parentPath.size() - 1), "",
          "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
    return;
  }
  // A use gets no node of its own. planUse comes back here with the template's root, which takes
  // the place of the use under the same parent.
  if (j.contains("template")) {
    planUse(j, src, ptr, parent, base, stack, uses);
    return;
  }
  // Uses are handed over only for the root of a template, so a non-empty list marks one.
  const bool instanceRoot = !uses.empty();
  const bool topLevel = parent < 0;
  // Kept as an index, not a reference: planning the children adds to nodes_, which may move the
  // nodes in memory.
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  nodes_[index].parent = parent;
  if (parent >= 0) nodes_[parent].children.push_back(index);
  else rootNodes_.push_back(index);

  // The object's own keys, then each use's (innermost first: the outermost use wins).
  {
    // Filled in on the side and then stored whole. The path must be in place before components and
    // children are planned, since they read it for their errors and for their own paths.
    Node n;
    n.parent = parent;
    readObjectKeys(n, j, src, ptr, false, topLevel);
    // Later readings overwrite earlier ones, key by key: a template with position and scale, used
    // with a new position, keeps its scale. A use without a name keeps the template's name.
    for (auto& u : uses) readObjectKeys(n, *u.json, u.src, u.ptr, true, topLevel);
    // An object whose name was refused still gets a node and a "?" in its path, so mistakes below
    // it are found and reported too.
    n.path = parentPath + (n.name.empty() ? std::string("?") : n.name);
    n.children = std::move(nodes_[index].children);
    nodes_[index] = std::move(n);
  }
  // A template's root becomes the new base for what is below it, so "./" inside a nested template
  // does not reach the outer one.
  const int myBase = instanceRoot ? index : base;

  if (auto c = j.find("components"); c != j.end()) {
    if (!c->is_array()) error(src, ptr + "/components", nodes_[index].path, "", "expected a list of components");
    else
      for (size_t i = 0; i < c->size(); ++i)
        planComponent((*c)[i], index, src, ptr + "/components" + pointerIndex(i), myBase);
  }
  if (auto c = j.find("children"); c != j.end()) {
    if (!c->is_array()) error(src, ptr + "/children", nodes_[index].path, "", "expected a list of objects");
    else
      for (size_t i = 0; i < c->size(); ++i)
        planObject((*c)[i], src, ptr + "/children" + pointerIndex(i), index, myBase, stack, {});
  }
  // What the uses add: components and children after the template's own; then overrides.
  for (auto& u : uses) {
    // These are reported against the file of the use, while "./" in them counts from this
    // template's root and not from the base of the surrounding file.
    if (auto c = u.json->find("components"); c != u.json->end()) {
      if (!c->is_array()) error(u.src, u.ptr + "/components", nodes_[index].path, "", "expected a list of components");
      else
        for (size_t i = 0; i < c->size(); ++i)
          planComponent((*c)[i], index, u.src, u.ptr + "/components" + pointerIndex(i), index);
    }
    if (auto c = u.json->find("children"); c != u.json->end()) {
      if (!c->is_array()) error(u.src, u.ptr + "/children", nodes_[index].path, "", "expected a list of objects");
      else
        for (size_t i = 0; i < c->size(); ++i)
          planObject((*c)[i], u.src, u.ptr + "/children" + pointerIndex(i), index, index, stack, {});
    }
  }
  // Comes after the additions so that an override can also reach a child the use itself added.
  // Innermost first again: the outermost override is read last and wins.
  for (auto& u : uses) planOverrides(u, index);
}

// Takes uses by value, because this use is put in front for the template below and the caller's
// list must stay as it was.
void SceneBuild::planUse(const Json& j, int src, const std::string& ptr, int parent, int base,
                         std::vector<std::string>& stack, std::vector<Use> uses) {
  const std::string at = parent >= 0 ? nodes_[parent].path : (pathPrefix_.empty() ? "" : pathPrefix_.substr(0, pathPrefix_.size() - 1));
  const Json& t = j["template"];
  if (!t.is_string() || t.get<std::string>().empty()) {
    error(src, ptr + "/template", at, "", "\"template\" must be a template name, got " + detail::describe(t));
    return;
  }
  const std::string name = t.get<std::string>();
  // The stack holds the templates still being unfolded. With Room, A, B on it, a use of A gives "A
  // -> B -> A". Using one template twice side by side is fine, since its name is popped in
  // between.
  if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
    std::vector<std::string> chain(std::find(stack.begin(), stack.end(), name), stack.end());
    chain.push_back(name);
    error(src, ptr + "/template", at, "", "template \"" + name + "\" uses itself: " + joinNames(chain, " -> "));
    return;
  }
  // A template whose root is itself a template use adds no node, so such a chain would not be
  // stopped by the object depth limit.
  if (stack.size() >= 32) {
    error(src, ptr + "/template", at, "", "templates nested more than 32 deep");
    return;
  }
  std::string err;
  auto tpl = std::static_pointer_cast<const SceneTemplate>(assets().load("template", name, err));
  if (!tpl) {
    error(src, ptr + "/template", at, "", err);
    return;
  }
  // Holds the template until the build is gone: reads_ points into its JSON and its source into
  // its text.
  keep_.push_back(tpl);
  int tsrc = -1;
  // The address of the text tells templates apart, so one used many times is listed as a source
  // once.
  for (size_t i = 0; i < sources_.size(); ++i)
    if (sources_[i].isTemplate && sources_[i].text == &tpl->text) tsrc = static_cast<int>(i);
  if (tsrc < 0) tsrc = addSource(tpl->file, &tpl->text, true);
  // In front, because this use is nearer to the template than those already listed. If A's root
  // uses B, B's root sees A's use first and then the use of A.
  uses.insert(uses.begin(), Use{&j, src, ptr});
  stack.push_back(name);
  planObject(tpl->root, tsrc, "", parent, base, stack, uses);
  stack.pop_back();
}

// Reads an object's own keys, or those of a template use laid over them, into n. Keys that are
// absent leave n alone, and that is what lets several layers be read into one node. Returns
// whether no new error was added.
bool SceneBuild::readObjectKeys(Node& n, const Json& j, int src, const std::string& ptr, bool isUse, bool topLevel) {
  Context ctx(*this);
  ctx.src = src;
  const size_t before = errors_.size();
  // Sets the place for the errors of the key about to be read, so it is called before the value is
  // looked at.
  auto where = [&](const char* key) {
    ctx.ptr = ptr + "/" + key;
    ctx.objPath = pathPrefix_ + (n.name.empty() ? std::string("?") : n.name);
    if (n.parent >= 0) ctx.objPath = nodes_[n.parent].path + "/" + (n.name.empty() ? std::string("?") : n.name);
    ctx.what = key;
  };
  // The name is read in a pass of its own, so that errors for the other keys can show it wherever
  // it stands in the object.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "components" || k == "children") continue;
    if (k == "name") {
      if (!v.is_string() || !validName(v.get<std::string>())) {
        where("name");
        ctx.what.clear();
        ctx.error("\"name\" must be a non-empty name without '/', got " + detail::describe(v));
      } else {
        n.name = v.get<std::string>();
      }
    }
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "name" || k == "components" || k == "children") continue;
    if (k == "tag") {
      where("tag");
      if (!v.is_string() || v.get<std::string>().empty()) ctx.error("expected a tag name, got " + detail::describe(v));
      else n.tag = v.get<std::string>();
    } else if (k == "layer") {
      where("layer");
      // A layer may be given by name or by number. The number is checked as 64 bits before it is
      // narrowed, so a huge one cannot wrap round into 0..31.
      if (v.is_string()) {
        const int l = Layers::index(v.get<std::string>());
        if (l < 0) ctx.error("unknown layer " + detail::describe(v));
        else n.layer = l;
      } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) {
        n.layer = static_cast<int>(v.get<int64_t>());
      } else {
        ctx.error("expected a layer name or a number 0..31, got " + detail::describe(v));
      }
    } else if (k == "active") {
      where("active");
      FieldCodec<bool>::read(n.active, v, ctx);
    } else if (k == "persistent") {
      where("persistent");
      // Read into a local first, so a refused value leaves the node as it was. Writing false is
      // accepted at any depth.
      bool p = false;
      if (FieldCodec<bool>::read(p, v, ctx)) {
        if (p && !topLevel) ctx.error("only a top-level object can be kept across scene loads");
        else n.persistent = p;
      }
    } else if (k == "position") {
      where("position");
      FieldCodec<Vec3>::read(n.position, v, ctx);
    } else if (k == "rotation") {
      where("rotation");
      FieldCodec<Quat>::read(n.rotation, v, ctx);
    } else if (k == "scale") {
      where("scale");
      // Three forms: 2 means {2, 2, 2}, [2, 3] means {2, 3, 1}, and the rest is read as a full
      // vector.
      if (v.is_number()) {
        float s;
        if (!detail::finiteFloat(v, s)) ctx.error("number " + v.dump() + " is too large for a float");
        else n.scale = {s, s, s};
      } else if (v.is_array() && v.size() == 2) {
        Vec2 s;
        if (FieldCodec<Vec2>::read(s, v, ctx)) n.scale = {s.x, s.y, 1};
      } else {
        FieldCodec<Vec3>::read(n.scale, v, ctx);
      }
      // Mirrored is fine; a scale that no room can hold would overflow every size it touches.
      if (std::fabs(n.scale.x) > kMaxScale || std::fabs(n.scale.y) > kMaxScale || std::fabs(n.scale.z) > kMaxScale) {
        // Exactly 1000 or -1000 still passes.
        ctx.error("a scale must be at most " + std::to_string(static_cast<int>(kMaxScale)) + " either way, got " +
                  detail::describe(v));
        // Back to a harmless size, so a later use that sets only other keys does not report the
        // same scale again.
        n.scale = {1, 1, 1};
      }
    } else if (isUse && (k == "template" || k == "override")) {
      // handled by planUse / planOverrides
    } else {
      where(k.c_str());
      ctx.what.clear();
      ctx.ptr = ptr + pointerKey(k);
      ctx.error("unknown key \"" + k + "\" (an object has name, tag, layer, active, persistent, position, rotation, "
                "scale, components, children" + std::string(isUse ? ", template, override)" : ")"));
    }
  }
  // A use may leave the name out. A name that is present but wrong was reported in the first pass
  // and is not called missing as well.
  if (!isUse && n.name.empty() && !j.contains("name")) {
    ctx.ptr = ptr;
    ctx.objPath = n.parent >= 0 ? nodes_[n.parent].path : "";
    ctx.what.clear();
    ctx.error("an object needs a \"name\"");
  }
  return errors_.size() == before;
}

// Checks the type now but leaves the fields for later: a reference may name an object planned
// further down, so fields are read once the objects exist.
void SceneBuild::planComponent(const Json& c, int node, int src, const std::string& ptr, int base) {
  const std::string& path = nodes_[node].path;
  if (!c.is_object()) {
    error(src, ptr, path, "", "expected a component {\"type\": ...}, got " + detail::describe(c));
    return;
  }
  auto t = c.find("type");
  if (t == c.end() || !t->is_string()) {
    error(src, t == c.end() ? ptr : ptr + "/type", path, "", "a component needs \"type\": a type name");
    return;
  }
  const std::string typeName = t->get<std::string>();
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type) {
    error(src, ptr + "/type", path, "", "unknown type \"" + typeName + "\"");
    return;
  }
  // Registered without a way to make one, as a common base of other types would be.
  if (!type->create) {
    error(src, ptr + "/type", path, "", "type \"" + typeName + "\" cannot be made on its own (use one of its kinds)");
    return;
  }
  CompTask task;
  task.node = node;
  task.type = type;
  // Taken at planning time so the component can be switched off before it joins its object;
  // readNext skips the key.
  if (auto e = c.find("enabled"); e != c.end()) {
    if (!e->is_boolean()) error(src, ptr + "/enabled", path, typeName + ".enabled", "expected true or false, got " + detail::describe(*e));
    else task.enabled = e->get<bool>();
  }
  comps_.push_back(task);
  nodes_[node].comps.push_back(static_cast<int>(comps_.size()) - 1);
  // The component's own read goes in here, ahead of overrides aimed at it, and reads run in list
  // order.
  reads_.push_back(Read{static_cast<int>(comps_.size()) - 1, &c, src, ptr, base, false});
}

// Finds the component each key names and queues a further read for it. A key that finds no target
// is reported and the others go on.
void SceneBuild::planOverrides(const Use& u, int node) {
  auto o = u.json->find("override");
  if (o == u.json->end()) return;
  const std::string optr = u.ptr + "/override";
  if (!o->is_object()) {
    error(u.src, optr, nodes_[node].path, "", "expected {\"Type\": {fields}, \"Child/Path/Type\": {fields}}");
    return;
  }
  for (auto it = o->begin(); it != o->end(); ++it) {
    const std::string key = it.key();
    const std::string kptr = optr + pointerKey(key);
    // The last '/' parts path from type: "Lid/Hinge/Joint" is type Joint on child Lid/Hinge, while
    // "Joint" alone is on the template's root.
    const auto slash = key.rfind('/');
    const std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
    const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    int target = node;
    // Walks the planned nodes, as there are no objects yet. For "Lid/Hinge" it takes "Lid" at 0,
    // then "Hinge" at 4, and stops when pos is 10, past the length of 9. A "." stays where it is.
    for (size_t pos = 0; !childPath.empty() && pos <= childPath.size() && target >= 0;) {
      const size_t next = std::min(childPath.find('/', pos), childPath.size());
      const std::string part = childPath.substr(pos, next - pos);
      int found = -1;
      if (part != ".")
        for (int ch : nodes_[target].children)
          if (nodes_[ch].name == part) {
            // Of siblings sharing a name, the first planned one is taken.
            found = ch;
            break;
          }
      target = part == "." ? target : found;
      pos = next + 1;
    }
    if (target < 0) {
      error(u.src, kptr, nodes_[node].path, "", "no child \"" + childPath + "\" to override");
      continue;
    }
    if (!TypeRegistry::instance().find(typeName)) {
      error(u.src, kptr, nodes_[target].path, "", "unknown type \"" + typeName + "\"");
      continue;
    }
    int comp = -1;
    for (int c : nodes_[target].comps)
      if (comps_[c].type->name == typeName) {
        // The first component of that type; a second one on the same object cannot be reached by
        // an override.
        comp = c;
        break;
      }
    if (comp < 0) {
      error(u.src, kptr, nodes_[target].path, "", "has no " + typeName + " to override");
      continue;
    }
    if (!it.value().is_object()) {
      error(u.src, kptr, nodes_[target].path, typeName, "expected {field: value, ...}, got " + detail::describe(it.value()));
      continue;
    }
    // The base is the template's root even when the target is a deeper child, and the source is
    // the use's file, whose rules for paths apply.
    reads_.push_back(Read{comp, &it.value(), u.src, kptr, node, true});
  }
}

// ---------------------------------------------------------------- copies

namespace {
// Objects of the copied tree are named by their place in it ("\x1f" and its index), which
// no authored path can be; others by their path. Siblings that share a name stay apart, so
// each reference finds its own copy, and the originals are never renamed.
class CopyNames : public FieldWriteContext {
 public:
  explicit CopyNames(const std::vector<SceneObject*>& tree) {
    for (size_t i = 0; i < tree.size(); ++i) keys_[tree[i]] = key(i);
  }
  // The third object of the tree, index 2, is named by the control character followed by "2".
  static std::string key(size_t i) { return std::string(1, '\x1f').append(std::to_string(i)); }
  std::string objectName(const SceneObject& o) const override {
    auto it = keys_.find(&o);
    return it != keys_.end() ? it->second : o.path();
  }

 private:
  std::unordered_map<const SceneObject*, std::string> keys_;
};

// Writes live objects in the form of a scene file, so a copy goes through the same planning and
// building as a loaded one.
Json writeTree(SceneObject& o, bool isRoot, bool keepLocal, const FieldWriteContext& names) {
  Json j = Json::object();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active"] = o.activeSelf();
  // The copy's root is planned without a parent, so unless the caller wants its local values kept,
  // its world place is written.
  const bool local = !isRoot || keepLocal;
  const Vec3 p = local ? o.localPosition() : o.position();
  const Quat r = local ? o.localRotation() : o.rotation();
  const Vec3 s = local ? o.localScale() : o.lossyScale();
  j["position"] = Json::array({p.x, p.y, p.z});
  j["rotation"] = Json::array({r.x, r.y, r.z, r.w});  // exact: no round trip through angles
  j["scale"] = Json::array({s.x, s.y, s.z});
  Json comps = Json::array();
  for (auto& c : o.components()) {
    if (c->isRemoved()) continue;
    const TypeInfo* t = typeOf(*c);
    if (!t || !t->create) {
      logWarning("copy of " + o.path() + ": a component of a type scene files cannot name is not copied");
      continue;
    }
    Json cj = Json::object();
    cj["type"] = t->name;
    if (!c->enabled()) cj["enabled"] = false;
    for (auto& f : t->fields) cj[f.name] = f.write(*c, names);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json children = Json::array();
  for (auto* ch : o.children())
    if (!ch->isDestroying()) children.push_back(writeTree(*ch, false, keepLocal, names));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// Parents first, children in order, skipping those being destroyed. writeTree skips the same ones;
// the two must agree, or the indices would name the wrong copies.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (auto* ch : o.children())
    if (!ch->isDestroying()) collect(*ch, out);
}
}  // namespace

// Takes a snapshot: names, places and field values are written to JSON here, so later changes to
// the original do not reach the copy.
void SceneBuild::planCopy(SceneObject& original, bool keepLocal) {
  planned_ = true;
  mode_ = Mode::Copy;
  const std::string origPath = original.path();
  std::vector<SceneObject*> tree;
  collect(original, tree);
  const CopyNames names(tree);
  // The position in the tree doubles as the node index, because planObject adds nodes in the same
  // order as collect.
  for (size_t i = 0; i < tree.size(); ++i) copyPaths_[CopyNames::key(i)] = static_cast<int>(i);
  Json j = writeTree(original, true, keepLocal, names);
  ownedJson_.push_back(std::make_unique<Json>(std::move(j)));
  const int src = addSource("copy of " + origPath, nullptr, false);
  std::vector<std::string> stack;
  planObject(*ownedJson_.back(), src, "", -1, -1, stack, {});
}

// ---------------------------------------------------------------- building

SceneObject* SceneBuild::resolve(const std::string& path, int src, int base, std::string& note) {
  if (path == "." || path.rfind("./", 0) == 0) {
    if (base < 0 || !nodes_[base].object) {
      note = "paths starting with ./ count from the root of a template";
      return nullptr;
    }
    SceneObject* b = nodes_[base].object.get();
    // "./Lid" looks for "Lid" below the root; "." and "./" mean the root itself.
    const std::string rest = path.size() > 2 ? path.substr(2) : "";
    return rest.empty() ? b : b->findChild(rest);
  }
  // A template cannot know the scene it will be used in, so other paths are refused in its own
  // file even when a scene is being built.
  if (sources_[src].isTemplate) {
    note = "in a template, paths start with ./ (from the template's root)";
    return nullptr;
  }
  switch (mode_) {
    // Scene paths start below the holder, so they find the objects being built and not others of
    // the same name in the world.
    case Mode::Scene: return holder_ ? holder_->findChild(path) : nullptr;
    case Mode::Copy: {
      // References within the copied tree go to the new objects; the rest keep pointing at the
      // same outside object, found by its path.
      if (auto it = copyPaths_.find(path); it != copyPaths_.end()) return nodes_[it->second].object.get();
      return world_.findPath(path);
    }
    case Mode::Template:
      note = "a template made by code names its own objects with ./ paths";
      return nullptr;
  }
  return nullptr;
}

// Makes one object with its components, fields still unread. Roots go under the holder. The
// reference to the node holds because building adds no nodes.
void SceneBuild::createNext() {
  Node& n = nodes_[nextNode_++];
  SceneObject* parent = n.parent >= 0 ? nodes_[n.parent].object.get() : holder_.get();
  if (!parent) return;  // its parent failed to appear: already reported
  SceneObject* o = world_.createObject(n.name, parent);
  o->setTag(n.tag);
  o->setLayer(n.layer);
  if (!n.active) o->setActive(false);
  o->setLocalPosition(n.position);
  o->setLocalRotation(n.rotation);
  o->setLocalScale(n.scale);
  n.object = ObjectRef(o);
  for (int ci : n.comps) {
    CompTask& t = comps_[ci];
    auto c = t.type->create();
    if (!t.enabled) c->setEnabled(false);
    o->addComponentShared(c);
    t.comp = c;
  }
}

// Applies one JSON object of fields to one component. Keys not mentioned are left alone, so an
// override changes just the fields it names.
void SceneBuild::readNext() {
  const Read& r = reads_[nextRead_++];
  CompTask& t = comps_[r.comp];
  auto comp = t.comp.lock();
  Node& n = nodes_[t.node];
  // The component went away between two steps, so there is nothing left to fill.
  if (!comp) return;
  Context ctx(*this);
  ctx.src = r.src;
  ctx.base = r.base;
  ctx.objPath = n.path;
  ctx.ptr = r.ptr;
  ctx.typeName = &t.type->name;
  for (auto it = r.fields->begin(); it != r.fields->end(); ++it) {
    const std::string& k = it.key();
    // Points at the key inside the JSON, so no text is copied for fields that read well.
    ctx.fieldKey = &k;
    if (k == "type") {
      if (r.isOverride) ctx.error("an override cannot change the type");
      continue;
    }
    if (k == "enabled") {
      if (r.isOverride) {
        // An override's "enabled" was not looked at in planning, so it is applied here, on top of
        // the component's own setting.
        bool e = true;
        if (FieldCodec<bool>::read(e, it.value(), ctx)) comp->setEnabled(e);
      }
      continue;  // a component's own "enabled" was read when it was planned
    }
    const FieldDecl* f = t.type->field(k);
    if (!f) {
      ctx.error("unknown field (" + fieldList(*t.type) + ")");
      continue;
    }
    f->read(*comp, it.value(), ctx);
  }
}

// budget counts objects and reads, not time, so a big scene can be spread over frames. True means
// finished, not successful: the caller still has to look at the errors.
bool SceneBuild::step(int budget) {
  if (stage_ == Stage::Done) return true;
  if (!holder_) {
    // Someone destroyed what we were building (a scene load in between).
    if (errors_.empty()) rawError("the build was interrupted: its objects were destroyed");
    stage_ = Stage::Done;
    return true;
  }
  while (budget > 0 && stage_ != Stage::Done) {
    // Fields wait until the last object is made, so a reference may point forward as well as back.
    // Changing stage costs no budget.
    if (stage_ == Stage::Create) {
      if (nextNode_ >= nodes_.size()) {
        stage_ = Stage::Fields;
        continue;
      }
      createNext();
    } else {
      if (nextRead_ >= reads_.size()) {
        stage_ = Stage::Done;
        break;
      }
      readNext();
    }
    --budget;
  }
  // Without this, a budget that runs out on the last read would need one more call. With 2 nodes
  // and 3 reads, step(5) already returns true.
  if (stage_ == Stage::Fields && nextRead_ >= reads_.size()) stage_ = Stage::Done;
  return stage_ == Stage::Done;
}

// In the order they were planned; roots that were not made or have been destroyed are left out.
std::vector<SceneObject*> SceneBuild::roots() const {
  std::vector<SceneObject*> out;
  for (int i : rootNodes_)
    if (auto* o = nodes_[i].object.get()) out.push_back(o);
  return out;
}

// Hands the finished tree over to parent, or to the top level when it is null, and returns its
// roots.
std::vector<SceneObject*> SceneBuild::release(SceneObject* parent, bool flushHolder) {
  std::vector<SceneObject*> out = roots();
  SceneObject* h = holder_.get();
  world_.beginBatch();
  // Must come before the holder is destroyed, or the new objects would go with it.
  if (h) h->releaseChildren(parent);
  if (!parent)
    for (int i : rootNodes_)
      if (nodes_[i].persistent && nodes_[i].object) world_.keepAcrossLoads(nodes_[i].object.get());
  if (h) {
    world_.destroy(h);
    if (flushHolder) world_.flushDestroyed();
  }
  // With the reference empty, the destructor finds nothing to discard.
  holder_.reset();
  world_.endBatch();
  return out;
}

// Destroys what is still under the holder; flush asks for that to be carried out at once. A later
// step() then finds no holder and ends the build.
void SceneBuild::discard(bool flush) {
  if (SceneObject* h = holder_.get()) {
    world_.destroy(h);
    if (flush) world_.flushDestroyed();
  }
  holder_.reset();
}

}  // namespace bm
