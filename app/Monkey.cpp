// Random play with invariant checks. The random source of the events is its own, seeded
// from the run's seed, so the same seed plays the same session.
#include "app/Monkey.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <ostream>
#include <random>
#include <sstream>
#include <unordered_map>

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
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/MainScript.h"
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

// Plays one session: run() loads the first scene, then loops through plan, feed, step and check
// until something fails, or until the event quota is met and the queue is empty. planEvent()
// queues actions without running them; feedDue() is what touches the input layer or changes the
// scene. The options and the log are held by reference, so both must outlive this object.
class Monkey {
 public:
  Monkey(const MonkeyOptions& o, std::ostream& log) : o_(o), log_(log), rng_(o.seed) {}

  MonkeyReport run() {
    const auto start = std::chrono::steady_clock::now();
    const std::string replay = (std::filesystem::path(o_.failureDir) / ("monkey-" + std::to_string(o_.seed) + ".input")).string();
    // This load comes before the recording starts, so a failure here returns a failed report with
    // an empty replayPath.
    if (!loadScene(0)) return report_;
    input().startRecording(replay);
    long frame = 0;
    // Meeting the event quota does not end the run while actions are still queued, so the last
    // gesture gets its up.
    while (!report_.failed && (report_.events < o_.events || !pending_.empty())) {
      // One event's gestures at a time: a gesture planned while an earlier one is still
      // queued would press finger 0 again before its up, and the input layer rightly drops
      // such presses and every move after them, so most drags would carry nothing.
      if (pending_.empty()) planEvent(frame);
      feedDue(frame);
      const auto t0 = std::chrono::steady_clock::now();
      // The engine is handed the same step however slow the machine is. The clock around it covers
      // this call alone, so a scene load made by feedDue() is not counted in dt.
      Engine::get().frame(Time::kFixedStep);
      const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      report_.worstFrameSeconds = std::max(report_.worstFrameSeconds, dt);
      ++report_.frames;
      if (dt > o_.maxFrameSeconds) fail(frame, "frame took " + std::to_string(dt) + " s");
      if (!report_.failed) check(frame);
      ++frame;
      if (frame % 20000 == 0) log_ << "monkey: " << report_.events << " events, " << frame << " frames\n" << std::flush;
    }
    input().stopRecording();
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report_.failed) {
      report_.replayPath = replay;
    } else {
      // The error code keeps a failed delete from throwing; only a failed run has a use for the
      // file.
      std::error_code ec;
      std::filesystem::remove(replay, ec);
    }
    return report_;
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
        // randInt() includes both ends, hence the - 1. The empty check above matters too: a range
        // of 0 to -1 is not valid for the distribution.
        auto* it = items[static_cast<size_t>(randInt(0, static_cast<int>(items.size()) - 1))];
        const Vec3 s = cam->worldToScreen(it->object()->position());
        // An item outside the screen cannot be pressed, so the aim falls through to the button or
        // random choice below.
        if (s.x >= 0 && s.y >= 0 && s.x <= screen().width() && s.y <= screen().height()) return {s.x, s.y};
      }
    }
    // Reached when the 0.6 draw missed (0.4 * 0.1 gives 4% of aims), and also when there was no
    // camera, no item, or an item off screen.
    if (chance(0.1f)) {
      auto buttons = world().findObjectsOfType<Button>();
      if (!buttons.empty()) {
        auto* b = buttons[static_cast<size_t>(randInt(0, static_cast<int>(buttons.size()) - 1))];
        if (auto* rt = b->object()->getComponent<RectTransform>()) {
          const Rect r = rt->rect();
          return {r.x + r.w / 2, r.y + r.h / 2};
        }
      }
    }
    return randomScreenPoint();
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

  // Counts as one event however many gestures it queues. Out of 100 draws, 30 are taps, 35 drags,
  // 10 long presses, 13 several fingers, 7 the back key, and the last 5 a scene change or a tap.
  void planEvent(long frame) {
    ++report_.events;
    const long at = frame + randInt(0, 3);
    const int kind = randInt(0, 99);
    if (kind < 30) {  // tap
      gesture(at, 0, aimedPoint(), 0, {}, randInt(0, 2));
    } else if (kind < 65) {  // drag of any length
      const Vec2 a = aimedPoint();
      const int moves = randInt(1, 90);
      gesture(at, 0, a, moves, chance(0.5f) ? randomScreenPoint() : Vec2{a.x + randFloat(-60, 60), a.y + randFloat(-60, 60)}, randInt(0, 10));
      // Now and then the back key or a scene change comes with the item still in the hand.
      if (chance(0.04f)) push({at + randInt(1, moves), Action::Kind::Back, 0, {}, 0});
      else if (chance(0.02f)) push({at + randInt(1, moves), Action::Kind::Scene, 0, {}, randInt(0, static_cast<int>(o_.scenes.size()) - 1)});
    } else if (kind < 75) {  // long press
      gesture(at, 0, aimedPoint(), 0, {}, randInt(30, 240));
    } else if (kind < 88) {  // a second or third finger during a drag
      const Vec2 a = aimedPoint();
      const int len = randInt(10, 60);
      gesture(at, 0, a, len, randomScreenPoint(), 2);
      // Starts at most len frames after the first finger, which lifts at at + len + 3, so the two
      // are down together for a while. With len = 10 the second comes down by at + 10 and the
      // first lifts at at + 13.
      gesture(at + randInt(0, len), 1, aimedPoint(), randInt(0, 20), randomScreenPoint(), randInt(0, 20));
      if (chance(0.4f)) gesture(at + randInt(0, len), 2, randomScreenPoint(), randInt(0, 10), randomScreenPoint(), 0);
    } else if (kind < 95) {  // back key
      push({at, Action::Kind::Back, 0, {}, 0});
    } else if (o_.scenes.size() > 1 || chance(0.3f)) {  // scene change (or reload)
      push({at, Action::Kind::Scene, 0, {}, randInt(0, static_cast<int>(o_.scenes.size()) - 1)});
    } else {
      gesture(at, 0, aimedPoint(), 0, {}, 0);
    }
  }

  void feedDue(long frame) {
    while (!pending_.empty() && pending_.front().frame <= frame) {
      // Copied because pop_front() destroys the queued one. A scene load does not clear the queue,
      // so the remaining moves and the up of a drag reach the new scene.
      const Action a = pending_.front();
      pending_.pop_front();
      // Noted before it runs, so a scene load that fails is already in the list that fail()
      // prints.
      remember(frame, a);
      switch (a.kind) {
        case Action::Kind::Down: input().touchDown(a.finger, a.pos); break;
        case Action::Kind::Move: input().touchMove(a.finger, a.pos); break;
        case Action::Kind::Up: input().touchUp(a.finger, a.pos); break;
        case Action::Kind::Back: input().pressBack(); break;
        case Action::Kind::Scene: loadScene(a.scene); break;
      }
    }
  }

  bool loadScene(int i) {
    ++report_.sceneLoads;
    std::string errors;
    if (!scenes().loadSceneNow(o_.scenes[static_cast<size_t>(i)], errors)) {
      // The frame is not known here, so a failed load is reported as frame -1.
      fail(-1, "scene \"" + o_.scenes[static_cast<size_t>(i)] + "\" did not load: " + errors);
      return false;
    }
    // Ids from the old scene must go before the new places are taken, as check() measures "home"
    // against this map.
    startPositions_.clear();
    for (auto* it : world().findObjectsOfType<game::Interactable>(true))
      startPositions_[it->object()->id()] = it->object()->position();
    roomBounds_ = computeRoomBounds();
    return true;
  }

  void remember(long frame, const Action& a) {
    // Indexed by the value of Action::Kind, so the order must match the enum.
    static const char* names[] = {"down", "move", "up", "back", "scene"};
    std::ostringstream s;
    s << "f" << frame << " " << names[static_cast<int>(a.kind)];
    if (a.kind == Action::Kind::Scene) s << " " << o_.scenes[static_cast<size_t>(a.scene)];
    else if (a.kind != Action::Kind::Back) s << " finger " << a.finger << " " << a.pos.x << " " << a.pos.y;
    recent_.push_back(s.str());
    // Only the last 20 actions are kept, and moves count one by one: a drag of 90 moves pushes its
    // own down out of the list.
    if (recent_.size() > 20) recent_.pop_front();
  }

  // ---- invariants ----
  Bounds computeRoomBounds() {
    // Stays in use when the scene has no background sprite; a box this large makes the room check
    // pass for ordinary positions.
    Bounds b{{0, 0, 0}, {1e6f, 1e6f, 1e6f}};
    if (auto* ms = game::MainScript::instance.get())
      if (auto* bg = ms->bgTransform.get())
        if (auto* sr = bg->getComponent<SpriteRenderer>()) {
          b = sr->bounds();
          b.extents = b.extents + Vec3{1.0f, 1.0f, 1e6f};  // a little slack at the edges
        }

    return b;
  }

  // The room, and below it the open character panel, where the finger may carry things too.
  bool inRoom(const Vec3& p) const {
    // Lowers the bottom edge by the bar's height and leaves the top where it was. A room from -5
    // to 5 with a bar 2 high gets centre -1 and extent 6, so it spans -7 to 5.
    Bounds b = roomBounds_;
    if (auto* bar = game::CharacterBarController::instance.get()) {
      b.center.y -= bar->height() * 0.5f;
      b.extents.y += bar->height() * 0.5f;
    }
    return b.contains2D(p.xy());
  }

  static bool onGround(const Vec3& p) {
    for (auto* c : physics().overlapCircleAll(p.xy(), 0.15f))
      if (c->object()->compareTag("Ground")) return true;
    for (auto* g : world().findAllWithTag("Ground")) {
      const Vec3 gp = g->position();
      if (std::fabs(gp.y - p.y) < 0.02f) return true;  // a fall ends exactly at the strip's height
    }
    return false;
  }

  // Stops at the first broken rule. The finite-position and room checks run on every frame, even
  // during a drag; the rules about where things lie wait until the fingers have been up for the
  // grace time.
  void check(long frame) {
    const double now = Engine::get().time().time();
    // Refreshed on each frame with a finger down, in engine time rather than wall time, so a slow
    // machine does not use up the grace.
    if (input().touchCount() > 0) lastFingerTime_ = now;
    const bool idleLongEnough = input().touchCount() == 0 && now - lastFingerTime_ > o_.lockGraceSeconds;
    if (idleLongEnough && game::ItemMover::stop) return fail(frame, "the drag lock is held 3 s after the last finger lifted");
    if (idleLongEnough && game::CameraController::stop) return fail(frame, "the camera lock is held 3 s after the last finger lifted");
    // A held item gets just 0.2 s, not the full grace, but that still leaves the game some frames
    // to handle the lift.
    if (input().touchCount() == 0 && now - lastFingerTime_ > 0.2 && game::ItemMover::selectedItem)
      return fail(frame, "an item is still held with no finger down: " + game::ItemMover::selectedItem->path());

    for (auto& o : world().objects()) {
      int depth = 0;
      // The depth limit catches a loop further up that does not include this object; the
      // comparison with itself would never match there and the climb would not end.
      for (auto* p = o->parent(); p; p = p->parent())
        if (p == o.get() || ++depth > 10000) return fail(frame, "object is its own ancestor: " + o->name());
    }
    const bool atRest = idleLongEnough && !game::ItemMover::stop;
    for (auto* it : world().findObjectsOfType<game::Interactable>(true)) {
      SceneObject* o = it->object();
      if (it->isCharacterItem()) continue;  // checkCharacters: their home is the panel
      auto start = startPositions_.find(o->id());
      if (start == startPositions_.end()) continue;  // made after the scene started
      const Vec3 p = o->position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail(frame, "item has no finite position: " + o->path());
      if (!inRoom(p)) return fail(frame, "item left the room: " + o->path());
      if (!atRest || !o->activeInHierarchy()) continue;
      const bool home = Vec3::distance(p, start->second) < 0.01f;
      if (!(it->ChildOfPAO || home || onGround(p) || game::ItemMover::selectedItem == o))
        return fail(frame, "item at rest is neither on the floor, in an area, held nor at its start: " + o->path());
      if (o->localScale().x <= 0.001f) return fail(frame, "item at rest has shrunk away: " + o->path());
    }
    checkCharacters(frame, idleLongEnough);
  }

  // Characters are never lost (in the panel, in the finger, or in the room and, at rest, on
  // a place or the floor), never inside a closed panel while they can be dragged, and the
  // panel never stays half-way with its locks taken.
  void checkCharacters(long frame, bool idleLongEnough) {
    // May be null. Then no character counts as being in the panel, and the panel checks at the end
    // are skipped.
    auto* bar = game::CharacterBarController::instance.get();
    const bool atRest = idleLongEnough && !game::ItemMover::stop;
    for (auto* c : world().findObjectsOfType<game::CharacterManager>(true)) {
      SceneObject* o = c->object();
      if (o->isDestroying()) continue;
      const Vec3 p = o->position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail(frame, "character has no finite position: " + o->path());
      // The parent decides where a character is: in the panel if it is one of the bar's standing
      // points, on a place if it carries PlacingObjectData.
      SceneObject* point = o->parent();
      bool inPanel = false;
      if (bar)
        for (auto& sp : bar->arrayOfStandingPoints)
          if (sp && sp.get() == point) inPanel = true;
      if (inPanel) {
        if (!c->isInCharacterBar) return fail(frame, "character on a panel point does not know it: " + o->path());
        // Closed means the bar's object is inactive, or it is shut or moving without being on its
        // way open. An opening panel is left out because its characters may already be draggable.
        const bool closed = !bar->object()->activeInHierarchy() || (bar->isClosedOrMoving() && !bar->isOpening());
        if (closed && atRest && (c->isAllowToDrag || (o->getComponent<Collider>() && o->getComponent<Collider>()->enabled())))
          return fail(frame, "character in the closed panel can still be dragged: " + o->path());
        continue;
      }
      // A character in the finger skips the room check too, unlike an item.
      if (game::ItemMover::selectedItem == o) continue;
      if (!inRoom(p)) return fail(frame, "character left the room: " + o->path());
      if (!atRest || !o->activeInHierarchy()) continue;
      const bool inArea = c->ChildOfPAO || (point && point->getComponent<game::PlacingObjectData>());
      if (!(inArea || onGround(p))) return fail(frame, "character at rest is neither in the panel, on a place nor on the floor: " + o->path());
    }
    if (bar && idleLongEnough && bar->isClosedOrMoving() && bar->object()->activeInHierarchy() && !bar->isOpening()) {
      // Closing lasts 0.8 s; then the panel object goes inactive.
      return fail(frame, "the character panel is still closing 3 s after the last finger lifted");
    }
    if (bar && idleLongEnough && bar->isOpening()) return fail(frame, "the character panel is still opening 3 s after the last finger lifted");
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
  // Sorted by frame, earliest first; feedDue() looks only at the front, so add through push().
  std::deque<Action> pending_;
  std::deque<std::string> recent_;
  double lastFingerTime_ = 0;
  std::unordered_map<uint64_t, Vec3> startPositions_;  // by object id: addresses get reused
  Bounds roomBounds_;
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
