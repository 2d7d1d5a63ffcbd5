// Plays a scene headless at a fixed step, feeding a script's input and printing its probes.
#include "app/Headless.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameFlags.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"

namespace bm {
namespace {

Vec2 toScreen(const ScriptPoint& p) {
  if (!p.world) return {p.x, p.y};
  Camera* cam = Camera::main();
  if (!cam) return {p.x, p.y};
  const Vec3 s = cam->worldToScreen({p.x, p.y, 0});
  return {s.x, s.y};
}

Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// A drag in progress: moves one step each frame, then lifts.
struct ActiveDrag {
  ScriptCommand cmd;
  long startFrame = 0;
};

}  // namespace

Json probeObject(const std::string& path, const std::vector<std::string>& fields) {
  Json j;
  j["probe"] = path;
  SceneObject* o = world().findPath(path);
  if (!o) {
    j["found"] = false;
    return j;
  }
  j["found"] = true;
  j["position"] = vec(o->position());
  j["localPosition"] = vec(o->localPosition());
  j["scale"] = vec(o->localScale());
  j["parent"] = o->parent() ? Json(o->parent()->path()) : Json(nullptr);
  j["active"] = o->activeInHierarchy();
  j["activeSelf"] = o->activeSelf();
  Json sprites = Json::array();
  for (auto* sr : o->getComponentsInChildren<SpriteRenderer>(true)) {
    sprites.push_back({{"object", sr->object()->path()}, {"layer", sr->sortingLayerName}, {"order", sr->sortingOrder}});
  }
  j["sprites"] = sprites;
  Json f = Json::object();
  auto wanted = [&](const std::string& type, const std::string& field) {
    if (fields.empty()) return true;
    for (auto& w : fields)
      if (w == type + "." + field) return true;
    return false;
  };
  for (auto& c : o->components()) {
    const TypeInfo* t = typeOf(*c);
    if (!t || (fields.empty() && !c->isBehaviour())) continue;
    for (auto& fd : t->fields)
      if (wanted(t->name, fd.name)) f[t->name + "." + fd.name] = fd.write(*c);
  }
  for (auto& w : fields)
    if (!f.contains(w)) f[w] = nullptr;  // asked for, but not there: say so rather than skip
  j["fields"] = f;
  return j;
}

bool applyInput(const ScriptCommand& c, std::string& error) {
  using K = ScriptCommand::Kind;
  auto& in = input();
  switch (c.kind) {
    case K::Down: in.touchDown(c.finger, toScreen(c.at)); return true;
    case K::Move: in.touchMove(c.finger, toScreen(c.at)); return true;
    case K::Up: in.touchUp(c.finger, toScreen(c.at)); return true;
    case K::Cancel: in.touchCancel(c.finger); return true;
    case K::Back: in.pressBack(); return true;
    case K::Tap: {
      const Vec2 p = toScreen(c.at);
      in.touchDown(c.finger, p);
      in.touchUp(c.finger, p);  // the input queue shows the lift a frame later
      return true;
    }
    case K::Click:
      if (!ui().clickButton(c.path)) {
        error = "no active, interactable button at \"" + c.path + "\"";
        return false;
      }
      return true;
    default: return true;
  }
}

int runHeadless(const HeadlessOptions& o, std::ostream& out) {
  Script script;
  if (!o.scriptPath.empty()) {
    std::ifstream f(o.scriptPath, std::ios::binary);
    if (!f) {
      logError("cannot read script " + o.scriptPath);
      return 2;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string err;
    auto parsed = parseScript(ss.str(), o.scriptPath, 1.0f / Time::kFixedStep, err);
    if (!parsed) {
      logError(err);
      return 2;
    }
    script = std::move(*parsed);
  }
  std::string errors;
  if (!scenes().loadSceneNow(o.scene, errors)) {
    logError("cannot load scene \"" + o.scene + "\":\n" + errors);
    return 2;
  }
  if (!o.replayPath.empty()) {
    std::string err;
    if (!input().loadReplay(o.replayPath, err)) {
      logError(err);
      return 2;
    }
  }
  if (!o.recordPath.empty() && !input().startRecording(o.recordPath)) {
    logError("cannot write input recording " + o.recordPath);
    return 2;
  }
  const bool wantShot = !o.screenshotPath.empty();
  const long shotFrame = o.screenshotFrame >= 0 ? o.screenshotFrame : o.frames - 1;

  size_t next = 0;
  std::vector<ActiveDrag> drags;
  int exitCode = 0;
  for (long frame = 0; frame < o.frames; ++frame) {
    // Input due before this frame.
    std::vector<const ScriptCommand*> probes;
    for (; next < script.commands.size() && script.commands[next].frame <= frame; ++next) {
      const ScriptCommand& c = script.commands[next];
      if (c.kind == ScriptCommand::Kind::Probe || c.kind == ScriptCommand::Kind::Flags) {
        probes.push_back(&c);
      } else if (c.kind == ScriptCommand::Kind::Drag) {
        input().touchDown(c.finger, toScreen(c.at));
        drags.push_back({c, frame});
      } else {
        std::string err;
        if (!applyInput(c, err)) {
          logError(o.scriptPath + ":" + std::to_string(c.line) + ": " + err);
          exitCode = 1;
        }
      }
    }
    for (auto it = drags.begin(); it != drags.end();) {
      const long step = frame - it->startFrame;
      if (step == 0) {
        ++it;
        continue;
      }
      const float t = std::min(1.0f, static_cast<float>(step) / static_cast<float>(it->cmd.dragFrames));
      const Vec2 a = toScreen(it->cmd.at), b = toScreen(it->cmd.to);
      const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (step <= it->cmd.dragFrames) {
        input().touchMove(it->cmd.finger, p);
        ++it;
      } else {
        input().touchUp(it->cmd.finger, p);
        it = drags.erase(it);
      }
    }
    Engine::get().frame(Time::kFixedStep);
    for (auto* c : probes) {
      Json j = c->kind == ScriptCommand::Kind::Flags ? Json{{"flags", gameFlags()}} : probeObject(c->path, c->fields);
      j["frame"] = frame;
      j["time"] = Engine::get().time().time();
      out << j.dump() << "\n";
    }
    if (wantShot && frame == shotFrame) {
      if (!renderer().screenshot(o.screenshotPath)) {
        logError("cannot write screenshot " + o.screenshotPath);
        exitCode = 1;
      }
    }
  }
  // Probes timed after the last frame still answer, so a script never loses a line.
  for (; next < script.commands.size(); ++next) {
    const ScriptCommand& c = script.commands[next];
    if (c.kind != ScriptCommand::Kind::Probe && c.kind != ScriptCommand::Kind::Flags) continue;
    Json j = c.kind == ScriptCommand::Kind::Flags ? Json{{"flags", gameFlags()}} : probeObject(c.path, c.fields);
    j["frame"] = o.frames - 1;
    j["time"] = Engine::get().time().time();
    j["late"] = true;
    out << j.dump() << "\n";
  }
  input().stopRecording();
  out.flush();
  return exitCode;
}

}  // namespace bm
