// Plays a scene headless at a fixed step, feeding a script's input and printing its probes.
#include "app/Headless.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_set>

#include "app/CrashReport.h"
#include "app/GameFlags.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ContentCheck.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/core/MainScript.h"

namespace bm {
namespace {

// Runs a scene frame by frame without waiting on a clock, turning script commands into touches and
// engine state into JSON lines. runHeadless checks its options and loads the first scene, then
// repeats one order for each frame: recorded scene changes, script input, drags under way, the
// engine's step, invariants when replaying, and last the probes and screenshot. applyInput feeds
// the commands that act at once, while drags are spread over frames by the loop itself. Script
// points pass through toScreen, which reads world points through the main camera of that moment.
Vec2 toScreen(const ScriptPoint& p) {
  if (!p.world) return {p.x, p.y};
  Camera* cam = Camera::main();
  if (!cam) return {p.x, p.y};
  const Vec3 s = cam->worldToScreen({p.x, p.y, 0});
  return {s.x, s.y};
}

// A finger can only touch the screen: a script point that lands off it (a world point in a
// part of the room the camera does not show) would reach things no child could.
bool onScreen(Vec2 p) {
  const Rect whole{0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())};
  return whole.contains(p);
}

std::string offScreen(Vec2 p) {
  std::ostringstream m;
  m << "the point (" << p.x << ", " << p.y << ") is off the " << screen().width() << "x" << screen().height()
    << " screen";
  if (Camera* cam = Camera::main())
    m << " (the camera is at " << cam->object()->position().x << ", " << cam->object()->position().y << ")";
  return m.str();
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
    // What the room keeps of it, run-time state included (a locker's state, a lit fire).
    for (auto& fd : t->keptFields)
      if (wanted(t->name, fd.name) && !f.contains(t->name + "." + fd.name)) f[t->name + "." + fd.name] = fd.write(*c);
  }
  for (auto& w : fields)
    if (!f.contains(w)) f[w] = nullptr;  // asked for, but not there: say so rather than skip
  j["fields"] = f;
  return j;
}

bool applyInput(const ScriptCommand& c, std::string& error) {
  using K = ScriptCommand::Kind;
  auto& in = input();
  if (c.kind == K::Down || c.kind == K::Move || c.kind == K::Up || c.kind == K::Tap) {
    if (const Vec2 p = toScreen(c.at); !onScreen(p)) {
      error = offScreen(p);
      // A finger already down still lifts, so nothing is left held.
      if (c.kind == K::Up) in.touchCancel(c.finger);
      return false;
    }
  }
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

namespace {

// The room's MainScript stands for the scene: a new one means a new scene was loaded.
uint64_t roomId() {
  auto* ms = game::MainScript::instance.get();
  return ms ? ms->object()->id() : 0;
}

Json sceneLine() {
  const std::string name = scenes().activeSceneName();
  return Json{{"scene", name.empty() ? Json(nullptr) : Json(name)}, {"buildIndex", scenes().activeBuildIndex()}};
}

// Sounds started since the last `sounds` line: one-shots and channel plays alike.
Json soundsLine(size_t& seen) {
  const auto& played = audio().played();
  // seen is the caller's place in the played list and is moved on below, so a sound is reported by
  // one line only.
  if (seen > played.size()) seen = 0;  // someone emptied the list
  Json list = Json::array();
  for (; seen < played.size(); ++seen) {
    const PlayedSound& p = played[seen];
    list.push_back({{"clip", p.clip}, {"channel", p.objectPath}, {"oneShot", p.oneShot}, {"loop", p.loop}});
  }
  return Json{{"sounds", list}};
}

// The pictures the scene's sprites and images use, each read once for its chunks and their
// checksums (decoding them all would cost a room's start many times its first frame): a
// broken one is an error of the run (the checker, which decodes, finds the same), not a
// blank the screenshot hides.
class ImageReport {
 public:
  bool checkScene() {
    bool ok = true;
    auto look = [&](const Sprite& s) {
      if (!s || !seen_.insert(s->file).second) return;
      if (auto why = checkSpriteImage(*s, ImageCheck::Chunks); !why.empty()) {
        logError(why);
        ok = false;
      }
    };
    for (auto* sr : world().findObjectsOfType<SpriteRenderer>(true)) look(sr->sprite);
    for (auto* im : world().findObjectsOfType<Image>(true)) look(im->sprite);
    return ok;
  }

 private:
  std::unordered_set<std::string> seen_;
};

// These commands are answered after the engine's step, while the others are fed before it.
bool isOutput(ScriptCommand::Kind k) {
  using K = ScriptCommand::Kind;
  return k == K::Probe || k == K::Flags || k == K::Scene || k == K::Sounds;
}

}  // namespace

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
  const bool replaying = !o.replayPath.empty();
  if (replaying) {
    std::string err;
    if (!input().loadReplay(o.replayPath, err)) {
      logError(err);
      return 2;
    }
  }
  // A recording that names its first scene starts there.
  std::string first = o.scene;
  if (replaying && !input().replayFirstScene().empty()) {
    std::string recorded;
    input().takeDueScene(recorded);
    if (!first.empty() && first != recorded) {
      logError(o.replayPath + ": the recording starts in scene \"" + recorded + "\", not \"" + first + "\"");
      return 2;
    }
    first = recorded;
  }
  if (first.empty()) {
    logError("--headless needs --scene NAME (the recording names no scene)");
    return 2;
  }
  std::string errors;
  // The scene service has said what is wrong with it.
  if (!scenes().loadSceneNow(first, errors)) return 2;
  if (!o.recordPath.empty() && !input().startRecording(o.recordPath)) {
    logError("cannot write input recording " + o.recordPath);
    return 2;
  }
  if (!o.recordPath.empty()) input().recordSceneChange(first);
  const bool wantShot = !o.screenshotPath.empty();
  const long shotFrame = o.screenshotFrame >= 0 ? o.screenshotFrame : o.frames - 1;
  if (wantShot && o.frames >= 0 && shotFrame >= o.frames) {
    logError("--at-frame " + std::to_string(shotFrame) + " is past the last frame (" + std::to_string(o.frames - 1) + ")");
    return 2;
  }

  int exitCode = 0;
  if (auto e = checkSortingLayers(); !e.empty()) {
    logError("sorting layers: " + e);
    exitCode = 1;
  }
  ImageReport images;
  if (!images.checkScene()) exitCode = 1;
  Invariants invariants(o.limits);
  invariants.sceneLoaded();
  uint64_t room = roomId();
  crash::begin(o.seed, replaying ? "replay of " + o.replayPath : "headless run of " + first);
  // A replay without a frame count runs until its input ends, then long enough for a
  // held lock to show.
  const long graceFrames = static_cast<long>(std::ceil((o.limits.lockGraceSeconds + 1.0) / Time::kFixedStep));
  long endFrame = o.frames;
  size_t next = 0;
  size_t soundsSeen = 0;  // the first sounds line lists what the scene started as it opened
  std::vector<ActiveDrag> drags;
  long frame = 0;
  auto print = [&](const ScriptCommand& c, Json j) {
    (void)c;
    j["frame"] = frame;
    j["time"] = Engine::get().time().time();
    out << j.dump() << "\n";
  };
  auto answer = [&](const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    if (c.kind == K::Flags) return Json{{"flags", gameFlags()}};
    if (c.kind == K::Scene) return sceneLine();
    if (c.kind == K::Sounds) return soundsLine(soundsSeen);
    return probeObject(c.path, c.fields);
  };
  for (; endFrame < 0 || frame < endFrame; ++frame) {
    crash::setFrame(frame);
    // Scene changes the recording carries come before the frame, as they did when it was made.
    for (std::string name; replaying && input().takeDueScene(name);) {
      crash::noteEvent("f" + std::to_string(frame) + " scene " + name);
      const auto t0 = std::chrono::steady_clock::now();
      if (!scenes().loadSceneNow(name, errors)) {
        exitCode = 1;
        continue;
      }
      const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      invariants.sceneLoaded();
      room = roomId();
      if (!images.checkScene()) exitCode = 1;
      if (auto e = invariants.checkLoad(dt); !e.empty()) {
        logError("replay: frame " + std::to_string(frame) + ": \"" + name + "\": " + e);
        exitCode = 1;
      }
    }
    // Input due before this frame.
    std::vector<const ScriptCommand*> probes;
    for (; next < script.commands.size() && script.commands[next].frame <= frame; ++next) {
      const ScriptCommand& c = script.commands[next];
      if (isOutput(c.kind)) {
        probes.push_back(&c);
      } else if (c.kind == ScriptCommand::Kind::Drag) {
        if (const Vec2 p = toScreen(c.at); !onScreen(p)) {
          logError(o.scriptPath + ":" + std::to_string(c.line) + ": " + offScreen(p));
          exitCode = 1;
          continue;
        }
        input().touchDown(c.finger, toScreen(c.at));
        drags.push_back({c, frame});
      } else {
        std::string err;
        crash::noteEvent("f" + std::to_string(frame) + " " + o.scriptPath + ":" + std::to_string(c.line));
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
        if (!onScreen(p)) {
          logError(o.scriptPath + ":" + std::to_string(it->cmd.line) +
                   ": the drag ends off the screen: " + offScreen(p));
          exitCode = 1;
        }
        input().touchUp(it->cmd.finger, p);
        it = drags.erase(it);
      }
    }
    if (o.beforeFrame) o.beforeFrame(frame);
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().frame(Time::kFixedStep);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const bool loaded = roomId() != room;
    if (loaded) {
      room = roomId();
      invariants.sceneLoaded();
      if (!images.checkScene()) exitCode = 1;
    }
    if (replaying) {
      if (auto e = invariants.check(dt, loaded); !e.empty()) {
        logError("replay: frame " + std::to_string(frame) + ", scene \"" + scenes().activeSceneName() + "\": " + e +
                 "\nflags: " + gameFlags().dump());
        exitCode = 1;
        ++frame;
        break;
      }
      if (endFrame < 0 && !input().replaying()) endFrame = frame + 1 + graceFrames;
    }
    for (auto* c : probes) print(*c, answer(*c));
    if (wantShot && frame == shotFrame) {
      if (!renderer().screenshot(o.screenshotPath)) {
        logError("cannot write screenshot " + o.screenshotPath);
        exitCode = 1;
      }
    }
  }
  if (wantShot && o.frames < 0 && shotFrame >= frame) {
    logError("--at-frame " + std::to_string(shotFrame) + " is past the replay's last frame (" + std::to_string(frame - 1) + ")");
    exitCode = 1;
  }
  // Output lines timed after the last frame still answer, so a script never loses a line;
  // input timed after it cannot be fed, and the script says so.
  const long last = frame - 1;
  for (; next < script.commands.size(); ++next) {
    const ScriptCommand& c = script.commands[next];
    if (!isOutput(c.kind)) {
      logWarning(o.scriptPath + ":" + std::to_string(c.line) + ": input after the last frame (" + std::to_string(last) +
                 ") is not fed");
      continue;
    }
    Json j = answer(c);
    j["frame"] = last;
    j["time"] = Engine::get().time().time();
    j["late"] = true;
    out << j.dump() << "\n";
  }
  crash::end();
  input().stopRecording();
  out.flush();
  return exitCode;
}

}  // namespace bm
