// The room's memory: noting a room's start, writing what differs from it, putting it back.
#include "engine/scene/RoomMemory.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/StoreFile.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

namespace bm {
namespace {

// Only behaviours have a start; a sprite or a collider is ready once it exists.
bool hasStarted(const Component& c) { return c.started() || !c.isBehaviour(); }

Json vec3(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
Json quat(Quat q) { return Json::array({q.x, q.y, q.z, q.w}); }

bool readVec3(const Json& j, Vec3& v) {
  if (!j.is_array() || j.size() != 3) return false;
  float f[3];
  for (size_t i = 0; i < 3; ++i)
    if (!j[i].is_number() || !detail::finiteFloat(j[i], f[i])) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool readQuat(const Json& j, Quat& q) {
  if (!j.is_array() || j.size() != 4) return false;
  float f[4];
  for (size_t i = 0; i < 4; ++i)
    if (!j[i].is_number() || !detail::finiteFloat(j[i], f[i])) return false;
  q = Quat(f[0], f[1], f[2], f[3]);
  return true;
}

// A scene name that can be a file name as it stands.
bool plainName(std::string_view n) {
  if (n.empty() || n.size() > 100) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// References in kept fields are written and read by the objects' names in the room's start.
class KeyWriter : public FieldWriteContext {
 public:
  explicit KeyWriter(std::function<std::string(const SceneObject&)> f) : f_(std::move(f)) {}
  std::string objectName(const SceneObject& o) const override { return f_(o); }

 private:
  std::function<std::string(const SceneObject&)> f_;
};

class KeyReader : public FieldContext {
 public:
  explicit KeyReader(std::function<SceneObject*(const std::string&)> f) : f_(std::move(f)) {}
  SceneObject* resolveObject(const std::string& key) override { return f_(key); }
  std::shared_ptr<const void> loadAsset(std::string_view kind, const std::string& name) override {
    std::string err;
    return assets().load(kind, name, err);
  }
  void error(const std::string& message) override { problem = message; }
  std::string problem;

 private:
  std::function<SceneObject*(const std::string&)> f_;
};

}  // namespace

void RoomMemory::setFolder(std::string folder, bool throwAway) {
  folder_ = std::move(folder);
  throwAway_ = throwAway;
}

void RoomMemory::setRooms(std::vector<std::string> names) {
  rooms_.clear();
  for (auto& n : names)
    if (plainName(n)) rooms_.insert(std::move(n));
}

bool RoomMemory::isRoom(std::string_view scene) const { return rooms_.count(std::string(scene)) != 0; }

std::string RoomMemory::filePath(std::string_view room) const {
  if (folder_.empty() || !isRoom(room)) return {};
  return storefile::joinPath(storefile::joinPath(folder_, kFolderName), std::string(room) + ".txt");
}

// ---------------------------------------------------------------- the file

std::string RoomMemory::format(const Json& body) {
  const std::string line = body.dump();
  return std::string(kHeader) + "\n" + line + "\nend " + std::to_string(line.size()) + " " +
         storefile::hex8(storefile::checksum(line)) + "\n";
}

bool RoomMemory::parse(std::string_view text, Json& body, std::string& why) {
  if (text.empty()) return why = "the file is empty", false;
  const size_t h = text.find('\n');
  if (h == std::string_view::npos || text.substr(0, h) != kHeader) {
    // An older (or newer) version's room is not read as ours: its fields may mean other things.
    if (text.starts_with("boomanor-room ")) return why = "written by another version of the game", false;
    return why = std::string("not a room file (expected \"") + kHeader + "\")", false;
  }
  if (text.back() != '\n') return why = "no end line (the file was cut short)", false;
  const std::string_view rest = text.substr(h + 1, text.size() - h - 2);  // without the last '\n'
  const size_t e = rest.rfind('\n');
  if (e == std::string_view::npos) return why = "no end line (the file was cut short)", false;
  const std::string_view line = rest.substr(0, e), end = rest.substr(e + 1);
  if (!end.starts_with("end ")) return why = "no end line (the file was cut short)", false;
  const std::string_view nums = end.substr(4);
  const size_t sp = nums.find(' ');
  if (sp == std::string_view::npos) return why = "bad end line", false;
  size_t bytes = 0;
  uint32_t sum = 0;
  const std::string_view bs = nums.substr(0, sp), ss = nums.substr(sp + 1);
  auto rb = std::from_chars(bs.data(), bs.data() + bs.size(), bytes);
  auto rs = std::from_chars(ss.data(), ss.data() + ss.size(), sum, 16);
  if (bs.empty() || ss.size() != 8 || rb.ptr != bs.data() + bs.size() || rs.ptr != ss.data() + ss.size())
    return why = "bad end line", false;
  if (bytes != line.size())
    return why = "the end line counts " + std::to_string(bytes) + " bytes but there are " + std::to_string(line.size()), false;
  if (sum != storefile::checksum(line)) return why = "the checksum does not match (the file was damaged or changed by hand)", false;
  Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("objects") || !j["objects"].is_object())
    return why = "the room's record cannot be read", false;
  body = std::move(j);
  return true;
}

bool RoomMemory::readRoomFile(const std::string& room, Json& body) {
  const std::string path = filePath(room);
  if (path.empty()) return false;
  std::string text, why;
  switch (storefile::read(path, kMaxFileBytes, "a room file", text, why)) {
    case storefile::ReadResult::Missing: return false;  // never left yet, or tidied up
    case storefile::ReadResult::Failed:
      logWarning("rooms: " + path + " " + why + "; the room starts fresh");
      return false;
    case storefile::ReadResult::TooLarge: break;
    case storefile::ReadResult::Ok:
      if (parse(text, body, why)) return true;
      why = "is damaged (" + why + ")";
      break;
  }
  // Kept aside, not overwritten by the next save: nothing the child made is thrown away.
  const std::string kept = storefile::keepAside(path);
  const std::string keptNote = kept.empty() ? std::string("could not keep a copy: ") + std::strerror(errno) : "kept as " + kept;
  logWarning("rooms: " + path + " " + why + "; the room starts fresh (" + keptNote + ")");
  body = Json();
  return false;
}

bool RoomMemory::saveNow() {
  if (room_.empty() || forgotten_) return true;
  const std::string path = filePath(room_);
  if (path.empty()) return true;
  if (beforeSave_) beforeSave_();
  const Json body = capture();
  std::error_code ec;
  std::filesystem::create_directories(storefile::joinPath(folder_, kFolderName), ec);
  std::string why;
  if (!storefile::writeAtomically(path, format(body), !throwAway_, why)) {
    logError("rooms: " + why + "; the room's earlier record is unchanged");
    return false;
  }
  if (!why.empty()) logWarning("rooms: " + why);
  return true;
}

void RoomMemory::forgetAll() {
  if (!folder_.empty()) {
    for (auto& room : rooms_) {
      const std::string path = filePath(room);
      if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        logWarning("rooms: cannot remove " + path + ": " + std::strerror(errno));
      ::unlink((path + ".tmp").c_str());
    }
  }
  if (!room_.empty()) forgotten_ = true;
  logInfo("rooms: the house is tidied up; every room starts as it was laid out");
}

// ---------------------------------------------------------------- lifecycle

void RoomMemory::onSceneEntered() {
  notes_.clear();
  byKey_.clear();
  byObject_.clear();
  pending_.clear();
  room_.clear();
  forgotten_ = false;
  const std::string name = Engine::get().service<SceneManager>().activeSceneName();
  entering_ = (!folder_.empty() && isRoom(name)) ? name : std::string();
}

void RoomMemory::onSceneLeaving() {
  saveNow();
  room_.clear();
  entering_.clear();
}

void RoomMemory::onAppStopping() { saveNow(); }

void RoomMemory::onPhase(Phase p) {
  if (p != Phase::Physics) return;
  if (!entering_.empty()) {
    std::string room;
    room.swap(entering_);
    enterRoom(room);
  }
  applyPending();
}

void RoomMemory::applyPending() {
  if (pending_.empty()) return;
  // Kept fields waiting for their component's start.
  for (size_t i = 0; i < pending_.size();) {
    auto c = pending_[i].c.lock();
    if (!c || c->isRemoved()) {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!hasStarted(*c)) {
      ++i;
      continue;
    }
    const Json fields = std::move(pending_[i].fields);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    applyFields(*c, fields, c->object() ? c->object()->path() : std::string(), true);
  }
}

void RoomMemory::enterRoom(const std::string& room) {
  noteStart();
  room_ = room;
  Json body;
  if (!readRoomFile(room, body)) return;
  restore(body);
  // What the restore switched on (a character taken out of the shut panel onto its chair)
  // starts now rather than next frame, and gets its kept fields at once: the room's first
  // frame already shows it as it was left, not a frame of it fresh from its start.
  if (pending_.empty()) return;
  Engine::get().world().startPending();
  applyPending();
}

// ---------------------------------------------------------------- noting the start

void RoomMemory::noteStart() {
  notes_.clear();
  byKey_.clear();
  byObject_.clear();
  World& w = Engine::get().world();
  // Depth first from the roots, in creation order: the same file builds the same names.
  struct Todo {
    SceneObject* o;
    std::string key;
  };
  std::vector<Todo> stack;
  auto pushChildren = [&stack](const std::vector<SceneObject*>& kids, const std::string& prefix) {
    std::unordered_map<std::string, int> seen;
    std::vector<Todo> mine;
    for (SceneObject* k : kids) {
      // The screen's own things (buttons, panels, the overlay of a scene change) are not the
      // room's: they always start as laid out, so no panel left open greets the child.
      if (k->isDestroying() || k->getComponent<Canvas>()) continue;
      const int n = ++seen[k->name()];
      mine.push_back({k, prefix + k->name() + (n > 1 ? "#" + std::to_string(n) : std::string())});
    }
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) stack.push_back(std::move(*it));
  };
  std::vector<SceneObject*> roots;
  for (SceneObject* r : w.roots())
    if (!w.isPersistent(r)) roots.push_back(r);
  pushChildren(roots, "");
  while (!stack.empty()) {
    Todo t = std::move(stack.back());
    stack.pop_back();
    ObjNote n;
    n.o = ObjectRef(t.o);
    n.key = t.key;
    n.parentKey = t.o->parent() ? notes_[byObject_.at(t.o->parent())].key : std::string();
    n.pos = t.o->localPosition();
    n.rot = t.o->localRotation();
    n.scale = t.o->localScale();
    n.active = t.o->activeSelf();
    std::unordered_map<std::string, int> typeCount;
    for (auto& c : t.o->components()) {
      const TypeInfo* ti = typeOf(*c);
      if (!ti) continue;
      if (ti->keepsPlace) n.keepsPlace = true;
      CompNote cn;
      cn.c = c;
      const int k = ++typeCount[ti->name];
      cn.key = ti->name + (k > 1 ? "#" + std::to_string(k) : std::string());
      cn.enabled = c->enabled();
      n.comps.push_back(std::move(cn));
    }
    byObject_[t.o] = notes_.size();
    byKey_[n.key] = notes_.size();
    notes_.push_back(std::move(n));
    pushChildren(t.o->children(), t.key + "/");
  }
  // Kept fields after every name is known: a reference is written by its target's name.
  const KeyWriter names([this](const SceneObject& o) { return keyOf(&o); });
  for (auto& n : notes_)
    for (auto& cn : n.comps) {
      auto c = cn.c.lock();
      const TypeInfo* ti = typeOf(*c);
      for (auto& f : ti->keptFields) cn.kept.push_back(f.write(*c, names));
    }
}

std::string RoomMemory::keyOf(const SceneObject* o) const {
  auto it = byObject_.find(o);
  return it == byObject_.end() ? std::string() : notes_[it->second].key;
}

SceneObject* RoomMemory::objectOf(const std::string& key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : notes_[it->second].o.get();
}

std::vector<std::pair<std::string, SceneObject*>> RoomMemory::startObjects() const {
  std::vector<std::pair<std::string, SceneObject*>> out;
  out.reserve(notes_.size());
  for (auto& n : notes_) out.emplace_back(n.key, n.o.get());
  return out;
}

// ---------------------------------------------------------------- capture

RoomMemory::Json RoomMemory::capture() {
  Json objects = Json::object();
  const KeyWriter names([this](const SceneObject& o) {
    const std::string k = keyOf(&o);
    return k.empty() ? std::string("~") + o.path() : k;  // never found again: read as no object
  });
  const Tweens& tweens = Engine::get().service<Tweens>();
  for (auto& n : notes_) {
    SceneObject* o = n.o.get();
    if (!o || o->isDestroying()) {
      objects[n.key] = Json{{"gone", true}};
      continue;
    }
    Json rec = Json::object();
    SceneObject* parent = o->parent();
    const std::string parentKey = parent ? keyOf(parent) : std::string();
    const bool placeKnown = !parent || !parentKey.empty();
    if (!placeKnown) {
      logDebug("rooms: " + o->path() + " stands under an object made in play; its place is not kept");
    } else {
      const bool moved = parentKey != n.parentKey;
      if (moved) rec["parent"] = parent ? Json(parentKey) : Json(nullptr);
      // On its way somewhere (a landing, a fall, a way home), an item is kept where that
      // move ends, never half-way in the air.
      const Vec3 at = n.keepsPlace && tweens.movesObject(o) ? tweens.moveEnd(o) : o->localPosition();
      // An item that was carried somewhere; one only turning or swelling where it stands is
      // in the middle of an animation, which starts again at rest.
      if (moved || (n.keepsPlace && at != n.pos)) {
        rec["pos"] = vec3(at);
        rec["rot"] = quat(o->localRotation());
        rec["scale"] = vec3(o->localScale());
      }
    }
    if (o->activeSelf() != n.active) rec["active"] = o->activeSelf();
    Json comps = Json::object();
    for (auto& cn : n.comps) {
      auto c = cn.c.lock();
      if (!c || c->isRemoved()) continue;
      Json crec = Json::object();
      // A picture shown or a collider switched on is a state of the room; a behaviour
      // switched off is a pause of the moment (a door held shut while the oven bakes), which
      // starts again at rest.
      if (!c->isBehaviour() && c->enabled() != cn.enabled) crec["enabled"] = c->enabled();
      const TypeInfo* ti = typeOf(*c);
      Json fields = Json::object();
      // Still waiting for its start: what is to be put back is what the room holds.
      for (auto& p : pending_)
        if (p.c.lock() == c) fields = p.fields;
      if (fields.empty()) {
        for (size_t i = 0; i < ti->keptFields.size() && i < cn.kept.size(); ++i) {
          Json v = ti->keptFields[i].write(*c, names);
          if (v != cn.kept[i]) fields[ti->keptFields[i].name] = std::move(v);
        }
      }
      if (!fields.empty()) crec["fields"] = std::move(fields);
      if (!crec.empty()) comps[cn.key] = std::move(crec);
    }
    if (!comps.empty()) rec["components"] = std::move(comps);
    if (!rec.empty()) objects[n.key] = std::move(rec);
  }
  return Json{{"objects", std::move(objects)}};
}

// ---------------------------------------------------------------- restore

void RoomMemory::applyFields(Component& c, const Json& fields, const std::string& where, bool callAfterRestore) {
  const TypeInfo* ti = typeOf(c);
  if (!ti || !fields.is_object()) return;
  KeyReader ctx([this](const std::string& key) { return objectOf(key); });
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldDecl* decl = nullptr;
    for (auto& f : ti->keptFields)
      if (f.name == it.key()) decl = &f;
    if (!decl) {
      logDebug("rooms: " + where + " " + ti->name + " keeps no field \"" + it.key() + "\" now; skipped");
      continue;
    }
    ctx.problem.clear();
    if (!decl->read(c, it.value(), ctx))
      logDebug("rooms: " + where + " " + ti->name + "." + it.key() + " not put back (" + ctx.problem + ")");
  }
  if (callAfterRestore && ti->afterRestore) ti->afterRestore(c);
}

void RoomMemory::restore(const Json& body) {
  if (!body.is_object() || !body.contains("objects") || !body["objects"].is_object()) return;
  const Json& objects = body["objects"];
  const std::string& room = room_.empty() ? Engine::get().service<SceneManager>().activeSceneName() : room_;
  World& w = Engine::get().world();
  // Places first, every one of them, so that kept references and the afterRestore
  // operations see the room as it was left.
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    SceneObject* o = objectOf(it.key());
    if (!o) {
      logDebug("rooms: " + room + " has no object \"" + it.key() + "\" any more; skipped");
      continue;
    }
    const Json& rec = it.value();
    if (!rec.is_object()) continue;
    if (rec.value("gone", false)) {
      w.destroy(o);
      continue;
    }
    if (rec.contains("parent")) {
      const Json& p = rec["parent"];
      SceneObject* parent = p.is_string() ? objectOf(p.get<std::string>()) : nullptr;
      if (p.is_string() && !parent) {
        logDebug("rooms: " + room + " has no object \"" + p.get<std::string>() + "\" to put \"" + it.key() +
                 "\" under; it stays where it was laid out");
        continue;
      }
      if (!o->setParent(parent, false)) continue;
    }
    Vec3 v;
    Quat q;
    if (rec.contains("pos") && readVec3(rec["pos"], v)) o->setLocalPosition(v);
    if (rec.contains("rot") && readQuat(rec["rot"], q)) o->setLocalRotation(q);
    if (rec.contains("scale") && readVec3(rec["scale"], v)) o->setLocalScale(v);
  }
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    SceneObject* o = objectOf(it.key());
    const Json& rec = it.value();
    if (o && rec.is_object() && rec.contains("active") && rec["active"].is_boolean()) o->setActive(rec["active"].get<bool>());
  }
  // Then the components, and their afterRestore operations once all of them are back.
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    auto at = byKey_.find(it.key());
    const Json& rec = it.value();
    if (at == byKey_.end() || !rec.is_object() || !rec.contains("components") || !rec["components"].is_object()) continue;
    ObjNote& n = notes_[at->second];
    if (!n.o) continue;
    const Json& comps = rec["components"];
    for (auto ct = comps.begin(); ct != comps.end(); ++ct) {
      std::shared_ptr<Component> c;
      for (auto& cn : n.comps)
        if (cn.key == ct.key()) c = cn.c.lock();
      if (!c || c->isRemoved()) {
        logDebug("rooms: " + room + " \"" + it.key() + "\" has no " + ct.key() + " any more; skipped");
        continue;
      }
      const Json& crec = ct.value();
      if (!crec.is_object()) continue;
      if (crec.contains("enabled") && crec["enabled"].is_boolean()) c->setEnabled(crec["enabled"].get<bool>());
      if (!crec.contains("fields")) continue;
      if (!hasStarted(*c)) {
        pending_.push_back({c, crec["fields"]});
        continue;
      }
      applyFields(*c, crec["fields"], it.key(), false);
    }
  }
  // Every type that shows its kept state hears it, kept fields or not (a patch whose picture
  // was rubbed away), except those still waiting for their start: they hear it then.
  std::vector<std::shared_ptr<Component>> toShow;
  for (auto& n : notes_)
    for (auto& cn : n.comps) {
      auto c = cn.c.lock();
      if (!c || c->isRemoved() || !hasStarted(*c)) continue;
      const TypeInfo* ti = typeOf(*c);
      if (ti && ti->afterRestore) toShow.push_back(std::move(c));
    }
  for (auto& c : toShow)
    if (!c->isRemoved()) typeOf(*c)->afterRestore(*c);
}

}  // namespace bm
