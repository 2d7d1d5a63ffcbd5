// The pointing hand: when to show it, what it shows, and how it gets out of the way.
#include "game/activities/HintHand.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/activities/ForFireArea.h"
#include "game/activities/MudDigging.h"
#include "game/activities/SeedBag.h"
#include "game/activities/ShovalCollision.h"
#include "game/activities/WaterCan.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace game {

namespace {
constexpr float kFadeIn = 0.3f;
constexpr float kBob = 0.25f;  // how far the hand nods towards the thing
constexpr double kPause = 1.0;  // seconds without a finger before a hint for a lost child

double gameNow() { return bm::gameTime().time(); }

// An object the child can see and reach now: active, its collider on, inside the view.
bool inView(const bm::SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  auto* col = o->getComponent<bm::Collider>();
  if (col && !col->enabled()) return false;
  auto* cam = bm::Camera::main();
  if (!cam) return false;
  bm::Bounds view = cam->viewBounds();
  view.extents = view.extents * 0.85f;  // not hard against an edge, where the buttons are
  return view.contains2D(o->position().xy());
}

template <class T>
bm::SceneObject* firstInView() {
  for (auto* c : bm::world().findObjectsOfType<T>())
    if (inView(c->object())) return c->object();
  return nullptr;
}
}  // namespace

void HintHand::declareFields(bm::Fields<HintHand>& f) {
  f.field("hand", &HintHand::hand)
      .field("idleSeconds", &HintHand::idleSeconds)
      .field("emptySeconds", &HintHand::emptySeconds)
      .field("everySeconds", &HintHand::everySeconds)
      .field("showSeconds", &HintHand::showSeconds)
      .field("pointOffset", &HintHand::pointOffset);
}

void HintHand::onStart() {
  lastTouch_ = lastProgress_ = gameNow();
  if (auto* sr = hand.get()) sr->color.a = 0;
  for (auto* it : bm::world().findObjectsOfType<Interactable>(true)) {
    bm::Ref<Interactable> ref(it);
    const bm::SceneObject* o = it->object();
    items_.emplace_back(ref, it->OnTouchDown.subscribe([this, o] {
      if (std::find(tried_.begin(), tried_.end(), o) == tried_.end()) tried_.push_back(o);
    }));
  }
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 screen) { touchedAt(screen); });
}

void HintHand::onDestroy() {
  for (auto& [it, t] : items_)
    if (auto* I = it.get()) I->OnTouchDown.unsubscribe(t);
  items_.clear();
  MainScript::OnMouseDown.unsubscribe(downToken_);
}

// A touch on something that answers (a thing to carry, a prop, a door) is progress; a touch
// on the bare floor or wall is not.
void HintHand::touchedAt(bm::Vec3 screen) {
  auto* cam = bm::Camera::main();
  if (!cam) return;
  const bm::Vec3 w = cam->screenToWorld(screen);
  for (bm::Collider* c : bm::physics().overlapCircleAll(w.xy(), 0.1f)) {
    const bm::SceneObject* o = c->object();
    if (o->getComponentInParent<Interactable>() || (!c->isTrigger && !o->compareTag("Ground"))) {
      lastProgress_ = gameNow();
      return;
    }
  }
}

bool HintHand::busy() const {
  auto& in = bm::input();
  return in.touchCount() > 0 || in.pointerHeld() || ItemMover::selectedItem || ItemMover::stop ||
         CameraController::stop || GameManager::Instance().ForUI;
}

// The next step of something the child has begun.
bm::SceneObject* HintHand::nextStep() const {
  for (auto* patch : bm::world().findObjectsOfType<MudDigging>()) {
    if (!patch->isDigged) continue;
    bm::SceneObject* tool = nullptr;
    if (!patch->isSeeded) tool = firstInView<SeedBag>();
    else if (!patch->isReady) tool = firstInView<ShovalCollision>();
    else if (!patch->isGrown()) tool = firstInView<WaterCan>();
    if (tool) return tool;
  }
  for (auto* fire : bm::world().findObjectsOfType<ForFireArea>())
    if (fire->canBurn())
      for (auto* lighter : bm::world().findAllWithTag("Lighter"))
        if (inView(lighter)) return lighter;
  return nullptr;
}

bm::SceneObject* HintHand::chooseTarget() const {
  if (auto* step = nextStep()) return step;
  auto* cam = bm::Camera::main();
  if (!cam) return nullptr;
  const bm::Vec2 middle = cam->viewBounds().center.xy();
  bm::SceneObject* best = nullptr;
  float bestDistance = 0;
  for (auto& [ref, token] : items_) {
    auto* it = ref.get();
    if (!it || !it->isAllowToDrag || it->isCharacterInBar()) continue;
    bm::SceneObject* o = it->object();
    if (std::find(tried_.begin(), tried_.end(), o) != tried_.end() || !inView(o)) continue;
    const bm::Vec2 d = o->position().xy() - middle;
    const float dist = d.x * d.x + d.y * d.y;
    if (!best || dist < bestDistance) {
      best = o;
      bestDistance = dist;
    }
  }
  return best;
}

void HintHand::onUpdate() {
  const double now = gameNow();
  if (busy()) {
    lastTouch_ = now;
    if (ItemMover::selectedItem) lastProgress_ = now;  // carrying a thing is trying it
    if (showing_) fadeAway(0.15f);
    return;
  }
  if (showing_) {
    if (now - shownAt_ >= static_cast<double>(showSeconds)) fadeAway(kFadeIn);
    return;
  }
  if (now - lastHint_ < static_cast<double>(everySeconds)) return;
  const double idle = now - lastTouch_;
  const bool idleLong = idle >= static_cast<double>(idleSeconds);
  // Taps on nothing, and a moment's pause after the last of them.
  const bool lost = now - lastProgress_ >= static_cast<double>(emptySeconds) && idle >= kPause;
  if (!idleLong && !lost) return;
  if (auto* t = chooseTarget()) show(t);
}

void HintHand::show(bm::SceneObject* target) {
  auto* sr = hand.get();
  if (!sr) return;
  const double now = gameNow();
  showing_ = true;
  shownAt_ = lastHint_ = now;
  target_ = target;
  bm::SceneObject& me = obj();
  auto& tw = bm::tweens();
  tw.kill(&me);
  tw.kill(&sr->obj());
  const bm::Vec3 at = target->position() + pointOffset;
  me.setPosition({at.x, at.y, me.position().z});
  sr->color.a = 0;
  tw.fade(sr, 1, kFadeIn);
  // A gentle nod towards the thing, over and over while it shows.
  const bm::Vec3 towards = pointOffset * (-kBob / std::max(0.01f, std::sqrt(pointOffset.x * pointOffset.x + pointOffset.y * pointOffset.y)));
  tw.move(&me, me.position() + towards, 0.45f).setLoops(-1, bm::LoopType::Yoyo).setEase(bm::Ease::InOutSine);
}

void HintHand::fadeAway(float seconds) {
  showing_ = false;
  auto* sr = hand.get();
  auto& tw = bm::tweens();
  tw.kill(&obj());
  if (!sr) return;
  tw.kill(&sr->obj());
  tw.fade(sr, 0, seconds);
}

}  // namespace game
