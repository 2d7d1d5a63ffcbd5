// Random play with invariant checks. The random source of the events is its own, seeded
// from the run's seed, so the same seed plays the same session.
#include "app/Monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <ostream>
#include <random>
#include <sstream>
#include <unordered_map>

#include "app/CrashReport.h"
#include "app/GameFlags.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/activities/ObjectGenerator.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/MainScript.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/flow/ParentalGate.h"
#include "game/minigames/MiniGameScript.h"
#include "game/minigames/ObjectDragScript.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace bm {
namespace {

// One fed input action due at a frame.
struct Action {
  // The loop count from run(), starting at 0, not engine time; push() sorts by it and feedDue()
  // compares against it.
  long frame;
  enum class Kind { Down, Move, Up, Back, Scene } kind;
  // Read for Down, Move and Up only, as is pos. Back uses neither, and Scene reads just the index
  // below, which points into o_.scenes.
  int finger = 0;
  Vec2 pos;
  int scene = 0;
};

class Monkey {
 public:
  Monkey(const MonkeyOptions& o, std::ostream& log) : o_(o), log_(log), rng_(o.seed), invariants_(o.limits) {}

  MonkeyReport run() {
    const auto start = std::chrono::steady_clock::now();
    const std::string replay = (std::filesystem::path(o_.failureDir) / ("monkey-" + std::to_string(o_.seed) + ".input")).string();
    crash::begin(o_.seed, "monkey");
    // The folder for the replay file is made here, so a run given a new folder can still
    // hand back what it needs to replay a failure.
    std::error_code ec;
    if (!o_.failureDir.empty()) std::filesystem::create_directories(o_.failureDir, ec);
    if (!loadScene(0, -1)) return finish(start, replay);
    input().startRecording(replay);
    input().recordSceneChange(o_.scenes[0]);
    long frame = 0;
    while (!report_.failed && (report_.events < o_.events || !pending_.empty())) {
      crash::setFrame(frame);
      // One event's gestures at a time: a gesture planned while an earlier one is still
      // queued would press finger 0 again before its up, and the input layer rightly drops
      // such presses and every move after them, so most drags would carry nothing.
      if (pending_.empty() && frame >= nextEventAt_ && report_.events < o_.events) planEvent(frame);
      feedDue(frame);
      if (report_.failed) break;
      const auto t0 = std::chrono::steady_clock::now();
      Engine::get().frame(Time::kFixedStep);
      const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++report_.frames;
      // A load the game made itself (a door, a button) happens inside the frame. The frame
      // after a load starts every behaviour of the new scene (and writes what a first visit
      // stores): it is part of the load, as a child sees it.
      const bool starting = startsPending_;
      startsPending_ = false;
      const bool loaded = roomId() != roomId_;
      if (loaded) {
        roomId_ = roomId();
        if (o_.sceneLoaded) o_.sceneLoaded();
        invariants_.sceneLoaded();
        startsPending_ = true;
      } else if (!starting) {
        report_.worstFrameSeconds = std::max(report_.worstFrameSeconds, dt);
      }
      if (auto e = invariants_.check(dt, loaded || starting); !e.empty()) fail(frame, e);
      if (o_.frameDone) o_.frameDone();
      ++frame;
      if (frame % 20000 == 0) log_ << "monkey: " << report_.events << " events, " << frame << " frames\n" << std::flush;
    }
    return finish(start, replay);
  }

 private:
  // ---- planning ----
  int randInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float randFloat(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  // Takes one number from rng_ each time. Adding, removing or reordering a draw shifts the later
  // ones, so an old seed then plays a different session.
  bool chance(float p) { return randFloat(0, 1) < p; }

  Vec2 randomScreenPoint() {
    return {randFloat(0, static_cast<float>(screen().width())), randFloat(0, static_cast<float>(screen().height()))};
  }

  // Half the presses aim at an item, so items really get carried around.
  Vec2 aimedPoint() {
    Camera* cam = Camera::main();
    if (cam && chance(0.6f)) {
      auto items = world().findObjectsOfType<game::Interactable>();
      if (!items.empty()) {
        auto* it = items[static_cast<size_t>(randInt(0, static_cast<int>(items.size()) - 1))];
        const Vec3 s = cam->worldToScreen(it->object()->position());
        if (s.x >= 0 && s.y >= 0 && s.x <= screen().width() && s.y <= screen().height()) return {s.x, s.y};
      }
    }
    if (chance(0.1f)) {
      auto buttons = world().findObjectsOfType<Button>();
      if (!buttons.empty()) {
        auto* b = buttons[static_cast<size_t>(randInt(0, static_cast<int>(buttons.size()) - 1))];
        return buttonPoint(b->object());
      }
    }
    return randomScreenPoint();
  }

  // A point of a button where a finger reaches it (another button or picture may cover part
  // of it), or its middle when no point tried is free.
  Vec2 buttonPoint(SceneObject* o) {
    auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return randomScreenPoint();
    const Rect r = rt->rect();
    const Vec2 middle{r.x + r.w / 2, r.y + r.h / 2};
    auto* b = o->getComponent<Button>();
    if (!b || ui().buttonAt(middle) == b) return middle;
    for (int i = 0; i < 12; ++i) {
      const Vec2 p{r.x + r.w * randFloat(0.1f, 0.9f), r.y + r.h * randFloat(0.1f, 0.9f)};
      if (ui().buttonAt(p) == b) return p;
    }
    return middle;
  }

  static bool onScreen(Vec3 s) { return s.x >= 0 && s.y >= 0 && s.x <= screen().width() && s.y <= screen().height(); }

  // Where a carried thing may meet something: a point of a place (a seat, a bed, a hand, a
  // shelf) or a character (clothes, a thing for its hand), as the camera shows it now.
  Vec2 meetingPoint() {
    Camera* cam = Camera::main();
    if (!cam) return randomScreenPoint();
    std::vector<Vec3> targets;
    for (auto* c : world().findObjectsOfType<game::CharacterManager>()) targets.push_back(c->object()->position());
    for (auto* a : world().findObjectsOfType<game::PlacingObjectData>())
      for (auto& pt : a->arrayOfPoints)
        if (pt && pt->activeInHierarchy()) targets.push_back(pt->position());
    for (int i = 0; i < 6 && !targets.empty(); ++i) {
      const Vec3 s = cam->worldToScreen(targets[static_cast<size_t>(randInt(0, static_cast<int>(targets.size()) - 1))]);
      if (onScreen(s)) return {s.x, s.y};
    }
    return randomScreenPoint();
  }

  // The character panel: opened with its button where a finger reaches it, and once open a
  // character carried out of it (or back), or a garment or a thing carried to a character.
  bool characterEvent(long at) {
    auto* bar = game::CharacterBarController::instance.get();
    Camera* cam = Camera::main();
    if (!bar || !cam) return false;
    if (!bar->isCharacterPanelOpen || chance(0.1f)) {
      SceneObject* button = bar->characterPanelTransform.get();
      if (!button || !button->activeInHierarchy()) return false;
      gesture(at, 0, buttonPoint(button), 0, {}, randInt(0, 2));
      return true;
    }
    std::vector<SceneObject*> from;
    for (auto* c : world().findObjectsOfType<game::CharacterManager>()) from.push_back(c->object());
    if (chance(0.5f))
      for (auto* it : world().findObjectsOfType<game::Interactable>())
        if (!it->isCharacterItem() && (it->isClothItem() || chance(0.3f))) from.push_back(it->object());
    for (int i = 0; i < 6 && !from.empty(); ++i) {
      const Vec3 s = cam->worldToScreen(from[static_cast<size_t>(randInt(0, static_cast<int>(from.size()) - 1))]->position());
      if (!onScreen(s)) continue;
      const Vec2 to = chance(0.8f) ? meetingPoint() : randomScreenPoint();
      gesture(at, 0, {s.x, s.y}, randInt(8, 40), to, randInt(1, 6));
      return true;
    }
    return false;
  }

  // ---- activities in several steps ----
  // A screen point of a thing's picture where a finger picks that very thing (no button or
  // panel over it, nothing drawn higher under the finger), half a finger in from the screen's
  // edge; false when the few points tried all miss it.
  bool fingerReaches(game::Interactable& it, Vec2& out) {
    Camera* cam = Camera::main();
    SceneObject* o = it.object();
    if (!cam || !o->activeInHierarchy()) return false;
    Bounds b;
    if (auto* sr = o->getComponent<SpriteRenderer>(); sr && sr->isActiveAndEnabled() && sr->sprite) b = sr->bounds();
    else if (auto* c = o->getComponent<Collider>(); c && c->isActiveAndEnabled()) b = c->bounds();
    else return false;
    const float margin = 0.75f * static_cast<float>(screen().height()) / (2 * cam->orthographicSize);
    for (int i = 0; i < 5; ++i) {
      const Vec2 w = i == 0 ? b.center.xy()
                            : Vec2{b.min().x + b.size().x * randFloat(0.2f, 0.8f), b.min().y + b.size().y * randFloat(0.2f, 0.8f)};
      const Vec2 p = cam->worldToScreen(Vec3(w.x, w.y, 0)).xy();
      if (p.x < margin || p.y < margin || p.x > static_cast<float>(screen().width()) - margin ||
          p.y > static_cast<float>(screen().height()) - margin)
        continue;
      if (ui().elementAt(p) || game::ItemMover::itemAt(w) != &it) continue;
      out = p;
      return true;
    }
    return false;
  }

  // A point of an area a carried thing may land on: a free point of its row when it has one,
  // else the middle of its box; false when it is out of view.
  bool landingPoint(Collider& area, const SceneObject* carried, Vec2& out, bool& shut) {
    shut = !area.isActiveAndEnabled();
    Camera* cam = Camera::main();
    // A place shut now (a lid or a door over it switches its box off) still counts: the
    // chain opens what is near first.
    if (!cam || !area.object()->activeInHierarchy()) return false;
    // A hand of a character waiting in the closed character panel is out of reach.
    if (auto* ch = area.object()->getComponentInParent<game::CharacterManager>(); ch && ch->isCharacterInBar()) {
      auto* bar = game::CharacterBarController::instance.get();
      if (!bar || !bar->isCharacterPanelOpen) return false;
    }
    std::vector<Vec3> spots;
    if (auto* P = area.object()->getComponent<game::PlacingObjectData>())
      for (auto& pt : P->arrayOfPoints) {
        SceneObject* o = pt.get();
        if (!o || !o->activeInHierarchy()) continue;
        bool taken = false;
        for (int i = 0; i < o->childCount(); ++i)
          if (o->child(i) != carried && o->child(i)->getComponent<game::Interactable>()) taken = true;
        if (!taken) spots.push_back(o->position());
      }
    if (spots.empty()) spots.push_back(area.bounds().center);
    const Vec3 s = cam->worldToScreen(spots[static_cast<size_t>(randInt(0, static_cast<int>(spots.size()) - 1))]);
    if (!onScreen(s) || ui().elementAt(s.xy())) return false;
    out = s.xy();
    return true;
  }

  // The places that take an item now, as screen points it can be carried to.
  struct Landing {
    Vec2 at;
    bool shut;  // the place's box is off now (a lid or a door is shut over it)
  };
  std::vector<Landing> landingsFor(const game::Interactable& it) {
    std::vector<Landing> out;
    for (auto& ref : it.arrayOfAreasToCollideWith) {
      Landing l;
      if (Collider* c = ref.get(); c && landingPoint(*c, it.object(), l.at, l.shut)) out.push_back(l);
    }
    return out;
  }

  // Something in view a carried thing may be held over: anything with a collider (a dust
  // patch, a garden patch, a glass, a tap's stream) that is not the floor or a wall.
  // `around`: when given, what lies within a few units of that world point comes first.
  bool somethingToHoldOver(const SceneObject* carried, Vec2& out, const Vec2* around = nullptr) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const float big = 0.4f * 2 * cam->orthographicSize;
    std::vector<Vec3> spots;
    for (SceneObject* root : world().roots())
      for (Collider* c : root->getComponentsInChildren<Collider>(false)) {
        SceneObject* o = c->object();
        if (!c->isActiveAndEnabled() || o == carried || (carried && carried->isAncestorOf(o)) || o->getComponent<RectTransform>())
          continue;
        const Bounds b = c->bounds();
        if (b.size().x > big || b.size().y > big) continue;
        spots.push_back(b.center);
      }
    if (around) {
      std::vector<Vec3> close;
      for (const Vec3& p : spots)
        if ((p.xy() - *around).length() < 4.0f) close.push_back(p);
      if (!close.empty()) spots.swap(close);
    }
    for (int i = 0; i < 6 && !spots.empty(); ++i) {
      const Vec3 s = cam->worldToScreen(spots[static_cast<size_t>(randInt(0, static_cast<int>(spots.size()) - 1))]);
      if (onScreen(s) && !ui().elementAt(s.xy())) {
        out = s.xy();
        return true;
      }
    }
    return false;
  }

  // A carry that ends at `to`: short, or a long stay with the finger rubbing about there
  // (what the mop, the watering can and the jug need). Returns the frame of its up.
  long carry(long at, Vec2 from, Vec2 to, bool stay) {
    push({at, Action::Kind::Down, 0, from, 0});
    long f = at + 1;
    const int moves = randInt(8, 40);
    for (int i = 1; i <= moves; ++i, ++f) {
      const float t = static_cast<float>(i) / static_cast<float>(moves);
      push({f, Action::Kind::Move, 0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0});
    }
    Vec2 last = to;
    if (stay) {
      const int rubs = randInt(6, 40);
      const float reach = randFloat(0, 40);
      for (int i = 0; i < rubs; ++i) {
        f += randInt(4, 12);
        last = {to.x + randFloat(-reach, reach), to.y + randFloat(-reach, reach)};
        push({f, Action::Kind::Move, 0, last, 0});
      }
    }
    f += randInt(0, 8);
    push({f, Action::Kind::Up, 0, last, 0});
    return f;
  }

  // One activity: carry a thing in view (or the next thing a dispenser hands out into the
  // finger) to a place that takes it or over something, then maybe tap what is near, then
  // maybe wait. False when nothing in view can start one.
  bool chainEvent(long at) {
    Camera* cam = Camera::main();
    if (!cam || game::ItemMover::selectedItem) return false;
    struct Start {
      Vec2 from;
      SceneObject* carried;
      std::vector<Landing> landings;
      Vec2 grip;  // from the thing's own point to the finger: the hand keeps it so as it carries
      game::Interactable* item = nullptr;  // a thing in view the finger picks up (not a dispenser's)
    };
    std::vector<Start> starts;
    for (auto* it : world().findObjectsOfType<game::Interactable>()) {
      Vec2 from;
      if (!it->isAllowToDrag || it->isCharacterItem() || !fingerReaches(*it, from)) continue;
      const Vec2 origin = cam->worldToScreen(it->object()->position()).xy();
      starts.push_back({from, it->object(), landingsFor(*it), from - origin, it});
    }
    // A puzzle piece goes to its own shadow.
    for (auto* piece : world().findObjectsOfType<game::ObjectDragScript>()) {
      auto* puzzle = piece->forMiniGame.get();
      SceneObject* shadow = puzzle ? puzzle->shadowFor(piece->object()->name(), nullptr) : nullptr;
      if (!shadow || !piece->object()->activeInHierarchy()) continue;
      const Vec2 from = cam->worldToScreen(piece->object()->position()).xy();
      const Vec2 home = cam->worldToScreen(shadow->position()).xy();
      if (!onScreen(Vec3(from.x, from.y, 0)) || ui().elementAt(from) || !onScreen(Vec3(home.x, home.y, 0))) continue;
      starts.push_back({from, piece->object(), {Landing{home, false}}, Vec2{0, 0}});
    }
    // A dispenser that puts its next thing straight into the finger starts a carry too.
    for (auto* g : world().findObjectsOfType<game::ObjectGenerator>()) {
      if (!g->isObjectPickWhenClick || g->arrayOfObjectsHolding.empty()) continue;
      const std::vector<Vec2> at = tapPointsNear(g->object()->position().xy(), nullptr, g->object());
      if (at.empty()) continue;
      const int n = static_cast<int>(g->arrayOfObjectsHolding.size());
      const int next = g->currentIndexToActive >= 0 && g->currentIndexToActive < n ? g->currentIndexToActive : 0;
      SceneObject* o = g->arrayOfObjectsHolding[static_cast<size_t>(next)].get();
      auto* it = o ? o->getComponent<game::Interactable>() : nullptr;
      // It comes out under the finger.
      starts.push_back({at.front(), o, it ? landingsFor(*it) : std::vector<Landing>{}, Vec2{0, 0}});
    }
    if (starts.empty()) return false;
    // Mostly a thing that has somewhere to go, the more so a thing with a shut place to go
    // to (a fruit for the juicer under its lid, food for the oven behind its door).
    // Following on from the last activity, what lies by the place it ended at comes first
    // (the jug under the juicer's spout, the food in the oven).
    const bool following = followUps_ > 0;
    if (following) --followUps_;
    // A step of its own: a tap on what is by the place now (the oven door shut over the
    // food, then the oven itself once it listens), sometimes a wait after it.
    if (following && chance(0.5f)) {
      std::vector<Vec2> near = tapPointsNear(lastPlace_, nullptr);
      if (!near.empty()) {
        const Vec3 c = cam->worldToScreen(Vec3(lastPlace_.x, lastPlace_.y, 0));
        std::sort(near.begin(), near.end(), [&](Vec2 a, Vec2 b) { return (a - c.xy()).length() < (b - c.xy()).length(); });
        gesture(at, 0, near[static_cast<size_t>(randInt(0, std::min(2, static_cast<int>(near.size())) - 1))], 0, {},
                randInt(0, 3));
        if (chance(0.2f)) {
          ++report_.idleStretches;
          nextEventAt_ = at + randInt(180, 420);
        }
        return true;
      }
    }
    auto nearLast = [&](const Start& st) {
      return following && (cam->screenToWorld(Vec3(st.from.x, st.from.y, 0)).xy() - lastPlace_).length() < 3.5f;
    };
    std::vector<size_t> placeable;
    for (size_t i = 0; i < starts.size(); ++i) {
      int weight = starts[i].landings.empty() ? 0 : 1;
      for (auto& l : starts[i].landings)
        if (l.shut) weight = 4;
      if (weight > 0 && nearLast(starts[i])) weight *= 8;
      for (; weight > 0; --weight) placeable.push_back(i);
    }
    if (following)
      for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i].landings.empty() && nearLast(starts[i])) placeable.push_back(i);
    const bool toPlace = !placeable.empty() && chance(following ? 0.9f : 0.7f);
    const Start& s = toPlace ? starts[placeable[static_cast<size_t>(randInt(0, static_cast<int>(placeable.size()) - 1))]]
                             : starts[static_cast<size_t>(randInt(0, static_cast<int>(starts.size()) - 1))];
    Vec2 to, from = s.from;
    bool holding = !toPlace;
    bool shut = false;
    if (toPlace && (s.landings.empty() || (following && chance(0.35f)))) {
      // Nowhere to put it, or going on with it where it is: it is held over what is about
      // (the jug over a glass).
      if (!somethingToHoldOver(s.carried, to, following ? &lastPlace_ : nullptr)) return false;
      holding = true;
    } else if (toPlace) {
      // A place shut under a lid or a door is where an activity waits: it comes up more.
      std::vector<size_t> pick;
      for (size_t i = 0; i < s.landings.size(); ++i)
        for (int k = s.landings[i].shut ? 3 : 1; k > 0; --k) pick.push_back(i);
      const Landing& l = s.landings[pick[static_cast<size_t>(randInt(0, static_cast<int>(pick.size()) - 1))]];
      // The finger goes where the thing's own point lands on the place's point. A place by
      // the screen's edge or under a button wants the thing held by another part (a fruit
      // by its bottom for a slot at the top).
      to = l.at + s.grip;
      shut = l.shut;
      const Vec2 origin = s.from - s.grip;
      for (int i = 0; i < 4 && s.item && (!onScreen(Vec3(to.x, to.y, 0)) || ui().elementAt(to)); ++i)
        if (fingerReaches(*s.item, from)) to = l.at + (from - origin);
      if (!onScreen(Vec3(to.x, to.y, 0)) || ui().elementAt(to)) return false;
    } else if (!toPlace && !somethingToHoldOver(s.carried, to)) {
      return false;
    }
    const Vec2 w = cam->screenToWorld(Vec3(to.x, to.y, 0)).xy();
    std::vector<Vec2> near = tapPointsNear(w, s.carried);
    // What the taps after the carry may land on: also what listens only once the thing is
    // in (the oven, with food behind its shut door).
    std::vector<Vec2> after = tapPointsNear(w, s.carried, nullptr, true);
    // Nearest first: what is drawn over the place (its lid, its door, the machine it is in).
    const auto nearest = [&](Vec2 a, Vec2 b) { return (a - to).length() < (b - to).length(); };
    std::sort(near.begin(), near.end(), nearest);
    std::sort(after.begin(), after.end(), nearest);
    Vec2 opener;  // where the last tap went
    bool tapped = false;
    auto taps = [&](const std::vector<Vec2>& on, long f, int n, int among) {
      for (; n > 0 && !on.empty(); --n) {
        const Vec2 p = on[static_cast<size_t>(randInt(0, std::min(among, static_cast<int>(on.size())) - 1))];
        opener = p;
        tapped = true;
        push({f, Action::Kind::Down, 0, p, 0});
        f += randInt(1, 4);
        push({f, Action::Kind::Up, 0, p, 0});
        f += randInt(10, 60);
      }
      return f;
    };
    // First, now and then, what keeps the place shut is opened (a lid, a door).
    // (A door or a lid swings open before the place under it takes anything.)
    const bool opens = chance(shut ? 0.8f : 0.2f);
    long f = opens ? taps(near, at, 1, 2) + randInt(30, 90) : at;
    f = carry(f, from, to, holding ? chance(0.8f) : chance(0.2f));
    // What was opened is often shut again (the oven bakes behind its shut door).
    if (opens && tapped && shut && chance(0.5f)) {
      f += randInt(20, 60);
      push({f, Action::Kind::Down, 0, opener, 0});
      f += randInt(1, 4);
      push({f, Action::Kind::Up, 0, opener, 0});
      f += randInt(10, 60);
    }
    // Then what is near reacts to a tap: the machine, the oven door, the oven, a switch.
    if (chance(0.6f)) f = taps(after, f + randInt(20, 60), randInt(1, 3), 3);
    // After a shut place was filled, the child often goes on with what is there (the juice
    // poured, the baked food taken out): the next events start by the same place.
    if (toPlace && shut && chance(0.6f)) {
      followUps_ = randInt(2, 4);
      lastPlace_ = w;
    }
    // And a wait for what follows (the juice, the baking, a seed bag pouring).
    if (chance(0.3f)) {
      ++report_.idleStretches;
      nextEventAt_ = f + randInt(180, 420);
    }
    return true;
  }


  // Points near a place (world point `w`) where a tap lands on something drawn over its own
  // tap box that is not a thing to carry: a machine, a lid, a door, a control. Not the
  // carried thing, nothing under a button or a panel. `only`: just that object's box.
  // `asleep`: boxes switched off now count too (the oven listens once its door is shut on food).
  std::vector<Vec2> tapPointsNear(Vec2 w, const SceneObject* carried, const SceneObject* only = nullptr, bool asleep = false) {
    constexpr float kNear = 3.0f;
    std::vector<Vec2> out;
    Camera* cam = Camera::main();
    if (!cam) return out;
    for (SceneObject* root : world().roots())
      for (Collider* c : root->getComponentsInChildren<Collider>(false)) {
        SceneObject* o = c->object();
        if ((only && o != only) || !o->activeInHierarchy() || (!asleep && !c->isActiveAndEnabled()) || o == carried || (carried && carried->isAncestorOf(o)) ||
            o->getComponent<RectTransform>() || o->getComponent<game::Interactable>() || o->getComponent<game::PlacingObjectData>())
          continue;
        auto* sr = o->getComponent<SpriteRenderer>();
        if (!sr || !sr->isActiveAndEnabled() || !sr->sprite || sr->color.a < 0.05f) continue;
        // The middle of where its picture and its tap box overlap.
        const Bounds b = c->bounds(), pic = sr->bounds();
        const Vec2 lo{std::max(b.min().x, pic.min().x), std::max(b.min().y, pic.min().y)};
        const Vec2 hi{std::min(b.max().x, pic.max().x), std::min(b.max().y, pic.max().y)};
        if (lo.x >= hi.x || lo.y >= hi.y) continue;
        const Vec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
        if ((mid - w).length() >= kNear) continue;
        const Vec3 sc = cam->worldToScreen(Vec3(mid.x, mid.y, 0));
        if (onScreen(sc) && !ui().elementAt(sc.xy())) out.push_back(sc.xy());
      }
    return out;
  }

  // ---- a grown-up ----
  // The digits the gate asks for, read from its question as a grown-up reads it.
  static std::vector<int> digitsAsked(const std::string& question) {
    static const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::vector<int> out;
    std::string word;
    auto take = [&] {
      for (int d = 0; d < 10 && !word.empty(); ++d)
        if (word == words[d]) out.push_back(d);
      word.clear();
    };
    for (char c : question) {
      if (c >= 'a' && c <= 'z') word += c;
      else if (c >= 'A' && c <= 'Z') word += static_cast<char>(c - 'A' + 'a');
      else take();
    }
    take();
    return out;
  }

  // A grown-up's turn: the gate answered, or a press inside the open corner, or the
  // corner's padlock. False when there is nothing for a grown-up here.
  bool grownUpEvent(long at) {
    auto* gate = game::ParentalGate::instance.get();
    if (gate && gate->isOpen()) {
      if (gate->isWaiting() || gate->showingWrong()) return false;
      auto* q = gate->question.get();
      const std::vector<int> digits = q ? digitsAsked(q->text) : std::vector<int>{};
      if (digits.empty()) return false;
      long f = at;
      for (int d : digits) {
        if (d >= static_cast<int>(gate->keys.size()) || !gate->keys[static_cast<size_t>(d)]) return false;
        gesture(f, 0, buttonPoint(gate->keys[static_cast<size_t>(d)]->object()), 0, {}, randInt(0, 2));
        f += randInt(8, 20);
      }
      // Past the gate, the grown-up stays a few presses: every button of the corner comes up.
      grownUpStreak_ = randInt(2, 6);
      return true;
    }
    auto* corner = game::GrownUpsCorner::instance.get();
    if (!corner) return false;
    if (corner->isOpen()) {
      // (the corner's padlock has been seen to; its buttons now)
      SceneObject* panel = corner->panel.get();
      std::vector<Button*> inside;
      if (panel)
        for (auto* b : panel->getComponentsInChildren<Button>(false))
          if (b->isActiveAndEnabled() && b->interactable) inside.push_back(b);
      if (inside.empty()) return false;
      gesture(at, 0, buttonPoint(inside[static_cast<size_t>(randInt(0, static_cast<int>(inside.size()) - 1))]->object()), 0, {},
              randInt(0, 2));
      return true;
    }
    Button* lock = corner->openButton.get();
    if (!lock || !lock->isActiveAndEnabled()) return false;
    gesture(at, 0, buttonPoint(lock->object()), 0, {}, randInt(0, 2));
    return true;
  }

  // Keeps the queue sorted by frame, and puts an action behind those with the same frame so they
  // run in the order pushed. With 5, 7, 7, 9 queued, a new 7 lands just before the 9.
  void push(Action a) {
    auto it = pending_.begin();
    while (it != pending_.end() && it->frame <= a.frame) ++it;
    pending_.insert(it, a);
  }

  // Queues a down, one move per frame, then the up. With at = 10, moves = 3 and holdFrames = 2,
  // the down is at 10, the moves at 11, 12 and 13, and the up at 16. Even with no moves and no
  // hold the up comes one frame after the down.
  void gesture(long at, int finger, Vec2 from, int moves, Vec2 to, int holdFrames) {
    push({at, Action::Kind::Down, finger, from, 0});
    long f = at + 1;
    for (int i = 1; i <= moves; ++i, ++f) {
      // Runs from 1/moves to 1, so the last move lands on the end point: 4 moves from x 100 to 200
      // give 125, 150, 175 and 200.
      const float t = static_cast<float>(i) / static_cast<float>(moves);
      push({f, Action::Kind::Move, finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0});
    }
    // Without moves the finger lifts where it went down and `to` is ignored, which is why taps
    // pass an empty point.
    push({f + holdFrames, Action::Kind::Up, finger, moves > 0 ? to : from, 0});
  }

  MonkeyReport finish(std::chrono::steady_clock::time_point start, const std::string& replay) {
    input().stopRecording();
    crash::end();
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report_.failed) {
      report_.replayPath = replay;
      std::ostringstream s;
      s << "to watch it again: boomanor --headless --replay " << replay << " --seed " << o_.seed << " --ads " << o_.ads
        << " --max-frame-ms "
        << o_.limits.maxFrameSeconds * 1000 << " --max-load-ms " << o_.limits.maxLoadSeconds * 1000 << "\n";
      report_.failure += s.str();
    } else {
      std::error_code ec;
      std::filesystem::remove(replay, ec);
    }
    return report_;
  }

  // The room's MainScript stands for the scene: a new one means a new scene.
  // Which load of a scene is running: the first object of the scene (menus and loading
  // screens have no MainScript, and one screen may follow another).
  bool startsPending_ = false;  // the next frame starts a scene just loaded

  static uint64_t roomId() {
    for (auto* r : world().roots())
      if (!world().isPersistent(r)) return r->id();
    return 0;
  }

  void planEvent(long frame) {
    ++report_.events;
    const long at = frame + randInt(0, 3);
    // Now and then the child stops and watches: the rules about things at rest only
    // apply once nothing has touched the screen for a while.
    if (chance(static_cast<float>(o_.idleShare))) {
      ++report_.idleStretches;
      nextEventAt_ = -1;  // set from the event's last action below
      idleFrames_ = randInt(180, 300);
    }
    // Now and then the child settles in a room for a long while: no leaving it, more waits
    // and more activities (the dust comes back on a wiped floor, a puzzle gets finished).
    if (stayLeft_ > 0) --stayLeft_;
    else if (chance(static_cast<float>(o_.stayShare))) stayLeft_ = randInt(40, 150);
    const bool staying = stayLeft_ > 0;
    if (staying && nextEventAt_ >= 0 && chance(0.02f)) {
      ++report_.idleStretches;
      nextEventAt_ = -1;
      idleFrames_ = randInt(180, 360);
    }
    int kind = randInt(0, 99);
    if (staying && kind >= 88) kind = randInt(0, 29);  // a tap instead of the back key or a scene change
    const float chainShare = static_cast<float>(staying ? std::min(0.5, 2 * o_.chainShare) : o_.chainShare);
    const bool grownUp = grownUpStreak_ > 0 || chance(static_cast<float>(o_.grownUpShare));
    if (grownUpStreak_ > 0) --grownUpStreak_;
    if (grownUp && grownUpEvent(at)) {
      // done: a grown-up's turn
    } else if (chance(static_cast<float>(o_.characterShare)) && characterEvent(at)) {
      // done: the character panel's event
    } else if ((followUps_ > 0 || chance(chainShare)) && chainEvent(at)) {
      // done: an activity in several steps
    } else if (kind < 30) {  // tap, now and then on the same spot again (a switch on and off)
      const Vec2 p = aimedPoint();
      gesture(at, 0, p, 0, {}, randInt(0, 2));
      for (long f = at, n = chance(0.25f) ? randInt(1, 3) : 0; n > 0; --n) {
        f += randInt(15, 70);
        gesture(f, 0, p, 0, {}, randInt(0, 2));
      }
    } else if (kind < 65) {  // drag of any length
      const Vec2 a = aimedPoint();
      const int moves = randInt(1, 90);
      const float end = randFloat(0, 1);
      const Vec2 to = end < 0.2f ? meetingPoint() : end < 0.6f ? randomScreenPoint() : Vec2{a.x + randFloat(-60, 60), a.y + randFloat(-60, 60)};
      gesture(at, 0, a, moves, to, randInt(0, 10));
      // Now and then the back key or a scene change comes with the item still in the hand.
      if (staying) {
        // (the child stays)
      } else if (chance(0.04f)) push({at + randInt(1, moves), Action::Kind::Back, 0, {}, 0});
      else if (chance(0.02f)) push({at + randInt(1, moves), Action::Kind::Scene, 0, {}, randInt(0, static_cast<int>(o_.scenes.size()) - 1)});
    } else if (kind < 75) {  // long press
      gesture(at, 0, aimedPoint(), 0, {}, randInt(30, 240));
    } else if (kind < 88) {  // a second or third finger during a drag
      const Vec2 a = aimedPoint();
      const int len = randInt(10, 60);
      gesture(at, 0, a, len, randomScreenPoint(), 2);
      gesture(at + randInt(0, len), 1, aimedPoint(), randInt(0, 20), randomScreenPoint(), randInt(0, 20));
      if (chance(0.4f)) gesture(at + randInt(0, len), 2, randomScreenPoint(), randInt(0, 10), randomScreenPoint(), 0);
    } else if (kind < 95) {  // back key
      push({at, Action::Kind::Back, 0, {}, 0});
    } else if (o_.scenes.size() > 1 || chance(0.3f)) {  // scene change (or reload)
      push({at, Action::Kind::Scene, 0, {}, randInt(0, static_cast<int>(o_.scenes.size()) - 1)});
    } else {
      gesture(at, 0, aimedPoint(), 0, {}, 0);
    }
    if (nextEventAt_ < 0) {
      nextEventAt_ = (pending_.empty() ? at : pending_.back().frame) + idleFrames_;
    }
  }

  void feedDue(long frame) {
    while (!pending_.empty() && pending_.front().frame <= frame) {
      const Action a = pending_.front();
      pending_.pop_front();
      remember(frame, a);
      switch (a.kind) {
        case Action::Kind::Down: input().touchDown(a.finger, a.pos); break;
        case Action::Kind::Move: input().touchMove(a.finger, a.pos); break;
        case Action::Kind::Up: input().touchUp(a.finger, a.pos); break;
        case Action::Kind::Back: input().pressBack(); break;
        case Action::Kind::Scene: loadScene(a.scene, frame); break;
      }
    }
  }

  bool loadScene(int i, long frame) {
    ++report_.sceneLoads;
    const std::string& name = o_.scenes[static_cast<size_t>(i)];
    input().recordSceneChange(name);
    std::string errors;
    const auto t0 = std::chrono::steady_clock::now();
    if (!scenes().loadSceneNow(name, errors)) {
      fail(frame, "scene \"" + name + "\" did not load: " + errors);
      return false;
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    roomId_ = roomId();
    if (o_.sceneLoaded) o_.sceneLoaded();
    invariants_.sceneLoaded();
    startsPending_ = true;
    if (auto e = invariants_.checkLoad(dt); !e.empty()) fail(frame, "\"" + name + "\": " + e);
    return true;
  }

  void remember(long frame, const Action& a) {
    static const char* names[] = {"down", "move", "up", "back", "scene"};
    std::ostringstream s;
    s << "f" << frame << " " << names[static_cast<int>(a.kind)];
    if (a.kind == Action::Kind::Scene) s << " " << o_.scenes[static_cast<size_t>(a.scene)];
    else if (a.kind != Action::Kind::Back) s << " finger " << a.finger << " " << a.pos.x << " " << a.pos.y;
    recent_.push_back(s.str());
    crash::noteEvent(recent_.back());
    if (recent_.size() > 20) recent_.pop_front();
  }

  // Keeps the first failure and ignores later ones. Setting failed also ends the loop in run(),
  // and the text holds what is needed to repeat the run: seed, frame, scene, flags and recent
  // actions.
  void fail(long frame, const std::string& what) {
    if (report_.failed) return;
    report_.failed = true;
    std::ostringstream s;
    s << "monkey failure: seed " << o_.seed << ", frame " << frame << ", scene \"" << scenes().activeSceneName()
      << "\": " << what << "\nflags: " << gameFlags().dump() << "\nlast input:\n";
    for (auto& r : recent_) s << "  " << r << "\n";
    report_.failure = s.str();
  }

  const MonkeyOptions& o_;
  std::ostream& log_;
  std::mt19937_64 rng_;
  MonkeyReport report_;
  std::deque<Action> pending_;
  std::deque<std::string> recent_;
  Invariants invariants_;
  long nextEventAt_ = 0;
  int idleFrames_ = 0;
  int stayLeft_ = 0;       // events left of a long stay in this room
  int grownUpStreak_ = 0;  // grown-up turns left after the gate was passed
  int followUps_ = 0;      // activities left that start by the last one's place
  Vec2 lastPlace_;         // where the last activity put its thing (world)
  uint64_t roomId_ = 0;
};

}  // namespace

// An empty scene list is refused here because run() loads index 0 and the scene draws use size - 1
// as their upper end.
MonkeyReport runMonkey(const MonkeyOptions& o, std::ostream& log) {
  if (o.scenes.empty()) {
    MonkeyReport r;
    r.failed = true;
    r.failure = "monkey: no scene to play";
    return r;
  }
  Monkey m(o, log);
  return m.run();
}

}  // namespace bm
