// The reach check: a tap aimed at the middle of every picture a child can pick or tap,
// followed through the pointer's route as the game would take it.
#include "app/ReachCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerRoute.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/characters/CharacterBarController.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace bm {
namespace {

struct Target {
  SceneObject* obj = nullptr;
  Button* button = nullptr;            // a UI button
  game::Interactable* item = nullptr;  // something the hand picks
};

bool underCanvas(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

bool hasTouchCollider(const SceneObject& o) {
  for (auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isActiveAndEnabled() && isTouchTarget(*col)) return true;
  return false;
}

bool drawn(const SpriteRenderer& s) { return s.isActiveAndEnabled() && s.sprite && s.color.a > 0.05f; }

// The picture of a thing: its own sprite with whatever below it is drawn in front of that
// (a jug's glass over its shadow, not a lamp's beam behind its head); for a thing that draws
// nothing itself, the sprites below it (a character's body, head and clothes). Things of
// their own below it (held items) are not part of it.
bool pictureOf(const SceneObject& o, Bounds& out) {
  bool any = false;
  const SpriteRenderer* own = o.getComponent<SpriteRenderer>();
  if (own && !drawn(*own)) own = nullptr;
  if (own) {
    out = own->bounds();
    any = true;
  }
  std::vector<const SceneObject*> todo(o.children().begin(), o.children().end());
  while (!todo.empty()) {
    const SceneObject* c = todo.back();
    todo.pop_back();
    if (!c->activeInHierarchy() || hasTouchCollider(*c)) continue;
    if (auto* s = c->getComponent<SpriteRenderer>();
        s && drawn(*s) && (!own || (s->sortingLayerName == own->sortingLayerName && s->sortingOrder > own->sortingOrder))) {
      const Bounds b = s->bounds();
      if (!any) out = b;
      else {
        out.encapsulate(b.min());
        out.encapsulate(b.max());
      }
      any = true;
    }
    for (auto* g : c->children()) todo.push_back(g);
  }
  return any;
}

// The behaviours that answer a tap inside a trigger box of theirs (switches, dispensers,
// state changers, the juice machine, jointed machine parts); every other trigger is an area
// that only feels what is carried into it.
bool answersTapsOnTrigger(const SceneObject& o) {
  static const char* const kTapTakers[] = {"SwitcherObject", "ObjectGenerator", "StateChangerObject", "JucierMachine",
                                           "HingeMachinesObjects"};
  for (auto& c : o.components()) {
    const TypeInfo* t = c ? c->typeInfo() : nullptr;
    if (!t) continue;
    for (const char* name : kTapTakers)
      if (t->name == name) return true;
  }
  return false;
}

std::vector<Target> targetsOf(World& w) {
  std::vector<Target> out;
  for (SceneObject* root : w.roots()) {
    for (Collider* c : root->getComponentsInChildren<Collider>(false)) {
      if (!c->isActiveAndEnabled() || underCanvas(c->obj())) continue;
      SceneObject* o = c->object();
      if (!isTouchTarget(*c) && !(c->isTrigger && answersTapsOnTrigger(*o))) continue;
      bool seen = false;
      for (auto& t : out) seen = seen || t.obj == o;
      if (seen) continue;
      auto* it = o->getComponent<game::Interactable>();
      // A thing locked away (in a shut cupboard, on a hook) cannot be picked now; it is not
      // a target until its container lets it go. A trigger nobody presses (a placing area)
      // is not one either.
      if (it && !it->isAllowToDrag) continue;
      if (!it && c->isTrigger && !answersTapsOnTrigger(*o)) continue;
      out.push_back(Target{o, nullptr, it});
    }
    for (Button* b : root->getComponentsInChildren<Button>(false)) {
      if (!b->isActiveAndEnabled() || !b->interactable) continue;
      out.push_back(Target{b->object(), b, nullptr});
    }
  }
  return out;
}

std::string pathOf(const SceneObject* o) { return o ? o->path() : std::string("nothing"); }

// Who takes a tap at this point instead of the target: "" when the target gets it alone.
std::string takerInstead(const Target& t, Vec2 screenPx, Vec2 w) {
  RectTransform* hit = ui().elementAt(screenPx);
  if (t.button) {
    Button* b = hit ? hit->object()->getComponentInParent<Button>() : nullptr;
    return b == t.button ? std::string() : pathOf(hit ? hit->object() : nullptr);
  }
  if (hit) return pathOf(hit->object());
  game::Interactable* picked = game::ItemMover::itemAt(w);
  Collider* front = physics().topmostAt(w);
  SceneObject* frontObj = front ? front->object() : nullptr;
  if (t.item) {
    if (!picked) return "nothing (the middle of the picture is outside its pick box)";
    if (picked != t.item) return pathOf(picked->object());
    // A tap prop drawn over the item answers the same press.
    if (frontObj && frontObj != t.obj && isTouchTarget(*front) && !frontObj->getComponent<game::Interactable>())
      return pathOf(frontObj);
    return "";
  }
  if (picked && picked->object() != t.obj) return pathOf(picked->object());
  if (frontObj != t.obj) return frontObj ? pathOf(frontObj) : "nothing (the middle of the picture is outside its tap box)";
  return "";
}

// The middle of what shows of a picture: its centre, or, when another thing's picture is
// drawn over the centre, the point of its picture nearest the centre that nothing drawn in
// front covers (the centre itself when all of it is covered).
Vec2 visibleMiddle(const Target& t, const Bounds& b, const std::vector<Target>& all) {
  std::vector<Bounds> over;
  for (const Target& o : all) {
    Bounds ob;
    if (o.button || o.obj == t.obj || t.obj->isAncestorOf(o.obj) || o.obj->isAncestorOf(t.obj)) continue;
    if (!PointerRoute::drawnInFront(*o.obj, *t.obj) || !pictureOf(*o.obj, ob)) continue;
    over.push_back(ob);
  }
  auto shows = [&](Vec2 p) {
    for (const Bounds& ob : over)
      if (ob.contains2D(p)) return false;
    return true;
  };
  const Vec2 mid = b.center.xy();
  if (shows(mid)) return mid;
  Vec2 best = mid;
  float bestD = INFINITY;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const Vec2 p{b.min().x + b.size().x * (0.05f + 0.09f * static_cast<float>(i)),
                   b.min().y + b.size().y * (0.05f + 0.09f * static_cast<float>(j))};
      const float d = (p - mid).length();
      if (d < bestD && shows(p)) {
        bestD = d;
        best = p;
      }
    }
  return best;
}

bool aimAt(const Target& t, Camera& cam, Vec2& screenPx, Vec2& w, const std::vector<Target>& all) {
  const Screen& scr = screen();
  if (t.button) {
    auto* rt = t.obj->getComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->rect();
    if (r.w <= 0 || r.h <= 0) return false;
    screenPx = Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    w = cam.screenToWorld(Vec3(screenPx.x, screenPx.y, 0)).xy();
  } else {
    Bounds b;
    if (!pictureOf(*t.obj, b)) {
      Collider* c = t.obj->getComponent<Collider>();
      if (!c) return false;
      b = c->bounds();
    }
    w = visibleMiddle(t, b, all);
    const Vec3 s = cam.worldToScreen(Vec3(w.x, w.y, 0));
    screenPx = s.xy();
  }
  // A finger needs room: a point within half a finger of the screen's edge is not aimed at.
  const float m = t.button ? 0.0f : 0.75f * static_cast<float>(scr.height()) / (2 * cam.orthographicSize);
  return screenPx.x >= m && screenPx.y >= m && screenPx.x <= static_cast<float>(scr.width()) - m &&
         screenPx.y <= static_cast<float>(scr.height()) - m;
}

void moveCameraX(Camera& cam, float x) {
  SceneObject& o = cam.obj();
  Vec3 p = o.position();
  p.x = x;
  o.setPosition(p);
  physics().syncAll();
}

// One look over the targets at the camera as it stands; results merge into `best`.
void lookNow(const std::vector<Target>& targets, std::vector<ReachPoint>& best, bool onlyVisible) {
  Camera* cam = Camera::main();
  if (!cam) return;
  for (size_t i = 0; i < targets.size(); ++i) {
    ReachPoint p;
    p.target = pathOf(targets[i].obj);
    p.cameraX = cam->obj().position().x;
    if (!aimAt(targets[i], *cam, p.screen, p.world, targets)) {
      p.onScreen = false;
      if (!onlyVisible && best[i].target.empty()) best[i] = p;
      continue;
    }
    p.coveredBy = takerInstead(targets[i], p.screen, p.world);
    if (best[i].target.empty() || (!best[i].reached() && (p.reached() || !best[i].onScreen))) best[i] = p;
  }
}


// What lies partly under a button at the view as it is (the one a room opens with, or with
// the character panel just opened): a child who taps the part it sees there presses the
// button instead. A tenth of the picture's box is allowed (the box has transparent corners).
void underButtonsNow(const std::vector<Target>& targets, std::vector<ReachPoint>& best, const char* when) {
  Camera* cam = Camera::main();
  if (!cam) return;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    Bounds b;
    if (t.button || !pictureOf(*t.obj, b)) continue;
    const Vec3 lo = cam->worldToScreen(b.min()), hi = cam->worldToScreen(b.max());
    const float area = (hi.x - lo.x) * (hi.y - lo.y);
    if (!(area > 0)) continue;
    for (const Target& u : targets) {
      if (!u.button) continue;
      auto* rt = u.obj->getComponent<RectTransform>();
      if (!rt) continue;
      const Rect r = rt->rect();
      const float w = std::min(hi.x, r.x + r.w) - std::max(lo.x, r.x);
      const float h = std::min(hi.y, r.y + r.h) - std::max(lo.y, r.y);
      if (w <= 0 || h <= 0 || w * h < 0.1f * area) continue;
      ReachPoint p;
      p.target = pathOf(t.obj);
      p.cameraX = cam->obj().position().x;
      p.screen = Vec2{std::max(lo.x, r.x) + w * 0.5f, std::max(lo.y, r.y) + h * 0.5f};
      p.world = cam->screenToWorld(Vec3(p.screen.x, p.screen.y, 0)).xy();
      p.coveredBy = pathOf(u.obj) + " (part of the picture is under it " + when + ")";
      best[i] = p;
      break;
    }
  }
}
}  // namespace

std::vector<ReachPoint> reachNow() {
  const auto targets = targetsOf(world());
  std::vector<ReachPoint> best(targets.size());
  lookNow(targets, best, true);
  std::vector<ReachPoint> out;
  for (auto& p : best)
    if (!p.target.empty() && p.onScreen) out.push_back(p);
  return out;
}

std::vector<ReachPoint> reachAcrossRoom() {
  Camera* cam = Camera::main();
  auto targets = targetsOf(world());
  std::vector<ReachPoint> best(targets.size());
  if (!cam) return best;
  auto pan = [&](const std::vector<Target>& ts, std::vector<ReachPoint>& into) {
    const float startX = cam->obj().position().x;
    lookNow(ts, into, false);
    auto* cc = game::CameraController::instance.get();
    if (cc && cc->maximum_CameraX > cc->minimum_CameraX) {
      for (float x = cc->minimum_CameraX;; x += 0.25f) {
        moveCameraX(*cam, std::min(x, cc->maximum_CameraX));
        lookNow(ts, into, false);
        if (x >= cc->maximum_CameraX) break;
      }
      moveCameraX(*cam, startX);
    }
  };
  pan(targets, best);
  underButtonsNow(targets, best, "at the room's start view");

  // The characters wait in the panel under the view: open it, as a child would.
  auto* bar = game::CharacterBarController::instance.get();
  if (bar && !bar->isCharacterPanelOpen) {
    bar->OpenPanel();
    for (int i = 0; i < 90; ++i) Engine::get().frame(1.0f / 60.0f);
    auto open = targetsOf(world());
    std::vector<ReachPoint> openBest(open.size());
    pan(open, openBest);
    // The open panel's characters stand clear of the corner buttons, whole.
    underButtonsNow(open, openBest, "with the character panel open");
    for (size_t i = 0; i < open.size(); ++i) {
      size_t k = 0;
      while (k < targets.size() && targets[k].obj != open[i].obj) ++k;
      if (!bar->obj().isAncestorOf(open[i].obj)) continue;
      if (k == targets.size()) {
        targets.push_back(open[i]);
        best.push_back(openBest[i]);
      } else if (!best[k].reached() &&
                 (openBest[i].reached() || !best[k].onScreen)) {
        // Only what the panel holds counts from the open panel: the rest of the room (and
        // its button) must be reachable without it, as a child first finds the room.
        best[k] = openBest[i];
      }
    }
    bar->ClosePanel();
    for (int i = 0; i < 90; ++i) Engine::get().frame(1.0f / 60.0f);
  }
  return best;
}

std::string describeReachFailure(const ReachPoint& p) {
  char buf[96];
  if (!p.onScreen) return p.target + ": never in view at any camera position";
  std::snprintf(buf, sizeof buf, " at (%.0f, %.0f) px, world (%.2f, %.2f), camera x %.2f", static_cast<double>(p.screen.x),
                static_cast<double>(p.screen.y), static_cast<double>(p.world.x), static_cast<double>(p.world.y),
                static_cast<double>(p.cameraX));
  return p.target + buf + ": covered by " + p.coveredBy;
}

}  // namespace bm

namespace bm {

int checkReachOfScenes(const SetupOptions& setup, std::ostream& report) {
  std::vector<std::string> names;
  {
    HeadlessSession run(setup, "reach");
    if (!run.ok()) {
      report << "reach: no scratch folder for the settings, nothing checked\n";
      return 1;
    }
    for (int i = 0; i < scenes().sceneCount(); ++i) names.push_back(scenes().sceneName(i));
  }
  int failures = 0, reached = 0, total = 0;
  // The desktop window, a wide phone and a tablet (16:10): the buttons keep their
  // corners while the room shows more or less of itself.
  struct Shape {
    int w, h;
  };
  const Shape shapes[] = {{1280, 720}, {2400, 1080}, {1280, 800}};
  for (const std::string& name : names) {
    if (name == "Title" || name == "MainMenu" || name == "Loading" || name == "LoadingMenu") continue;
    for (const Shape& shape : shapes) {
      // Each room in a fresh run, as a child who comes in for the first time finds it (and
      // no grown-ups' prompt that a few room changes would bring).
      HeadlessSession run(setup, "reach");
      if (!run.ok()) return failures + 1;
      screen().setSize(shape.w, shape.h);
      const LogLevel was = Log::level();
      Log::setLevel(LogLevel::Warning);
      std::string err;
      const bool loaded = scenes().loadSceneNow(name, err);
      for (int f = 0; loaded && f < 60; ++f) Engine::get().frame(1.0f / 60.0f);
      std::vector<ReachPoint> points;
      if (loaded && scenes().activeSceneName() == name) points = reachAcrossRoom();
      Log::setLevel(was);
      if (!loaded) break;  // the content check has said why
      const std::string label = name + " (" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ")";
      int ok = 0;
      for (auto& p : points) {
        if (p.reached()) {
          ++ok;
          continue;
        }
        report << label << ": " << describeReachFailure(p) << "\n";
        ++failures;
      }
      report << label << ": reach: " << ok << " of " << points.size() << " targets reached\n";
      reached += ok;
      total += static_cast<int>(points.size());
    }
  }
  report << "reach: " << reached << " of " << total << " targets reached\n";
  return failures;
}

}  // namespace bm
