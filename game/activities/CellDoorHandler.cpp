// CellDoorHandler: the gate's slide, its lights and the locks on the cell's places.
#include "game/activities/CellDoorHandler.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

namespace {
void show(const bm::ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}
void showCollider(const bm::Ref<bm::Collider>& c, bool on) {
  if (c) c->obj().setActive(on);
}
}  // namespace

void CellDoorHandler::declareFields(bm::Fields<CellDoorHandler>& f) {
  f.field("OpenState", &CellDoorHandler::OpenState)
      .field("CloseState", &CellDoorHandler::CloseState)
      .field("AreaToEffect", &CellDoorHandler::AreaToEffect)
      .field("Gate", &CellDoorHandler::Gate)
      .field("GreenLight", &CellDoorHandler::GreenLight)
      .field("Redight", &CellDoorHandler::Redight)
      .field("isOpen", &CellDoorHandler::isOpen)
      .field("OpenSound", &CellDoorHandler::OpenSound)
      .field("CloseSound", &CellDoorHandler::CloseSound)
      // Open or shut is which control shows (an object's active flag, which the room keeps).
      .afterRestore(&CellDoorHandler::showKeptState);
}

// The callbacks capture this directly, so they may only stay subscribed while the component is
// enabled; onDisable must take both away.
void CellDoorHandler::onEnable() {
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) { OnTouchBegin(p); });
  endedToken_ = MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); });
}

void CellDoorHandler::onDisable() {
  MainScript::OnMouseDown.unsubscribe(downToken_);
  MainScript::OnMouseEnded.unsubscribe(endedToken_);
  // Once disabled, the handler no longer hears the touch end, so a drag lock it raised has to be
  // given back here.
  if (locks_.raisedDragLock) locks_.release();
}

void CellDoorHandler::onStart() {
  myCamera = bm::Camera::main();
  // With isFirst cleared, the opening call below sets up the gate without a sound. It still slides
  // for half a second, and presses are ignored until then.
  isFirst = false;
  working = false;
  if (isOpen) UnlockCell();
  else LockCell();
}

void CellDoorHandler::showKeptState() {
  // At rest at once, whatever the record caught half-way: the lights and the locks follow the
  // control that shows.
  bm::tweens().kill(&obj());
  working = false;
  const bool open = OpenState && OpenState->obj().activeSelf();
  if (bm::SceneObject* g = Gate.get()) {
    bm::tweens().kill(g);  // the start's slide, whose end would set the locks of the start
    bm::Vec3 p = g->localPosition();
    p.x = open ? kOpenX : kClosedX;
    g->setLocalPosition(p);
  }
  showCollider(OpenState, open);
  showCollider(CloseState, !open);
  show(GreenLight, open);
  show(Redight, !open);
  setItems(open);
}

// Only the items on the areas' points: an area without points keeps its items free.
void CellDoorHandler::setItems(bool allow) {
  for (auto& r : AreaToEffect) {
    bm::Collider* c = r.get();
    if (!c) continue;
    bm::SceneObject& a = c->obj();
    if (auto* P = a.getComponent<PlacingObjectData>()) {
      P->shutAway = !allow;
      for (size_t i = 0; i < P->arrayOfPoints.size(); ++i) {
        bm::SceneObject* point = a.child(static_cast<int>(i));
        if (!point || point->childCount() == 0) continue;
        if (auto* it = point->child(0)->getComponent<Interactable>()) it->isAllowToDrag = allow;
      }
    }
    c->setEnabled(allow);
  }
}

void CellDoorHandler::UnlockCell() {
  working = true;
  showCollider(OpenState, true);
  showCollider(CloseState, false);
  show(Redight, false);
  if (isFirst) playEffect(OpenSound);
  else isFirst = true;
  // The slide ends later, when this handler may be gone, so the callback holds a Ref and checks it
  // before touching anything.
  bm::Ref<CellDoorHandler> self(this);
  auto done = [self] {
    auto* me = self.get();
    if (!me) return;
    me->setItems(true);
    show(me->GreenLight, true);
    me->working = false;
  };
  if (bm::SceneObject* g = Gate.get()) bm::tweens().moveLocalX(g, kOpenX, 0.5f).onComplete(done);
  else bm::tweens().delayedCall(&obj(), 0.5f, done);
}

void CellDoorHandler::LockCell() {
  working = true;
  showCollider(CloseState, true);
  showCollider(OpenState, false);
  // Locked before the gate moves, so nothing can be taken out or put in while it is closing.
  setItems(false);
  show(GreenLight, false);
  if (isFirst) playEffect(CloseSound);
  else isFirst = true;
  bm::Ref<CellDoorHandler> self(this);
  auto done = [self] {
    auto* me = self.get();
    if (!me) return;
    me->working = false;
    show(me->Redight, true);
  };
  if (bm::SceneObject* g = Gate.get()) bm::tweens().moveLocalX(g, kClosedX, 0.5f).onComplete(done);
  else bm::tweens().delayedCall(&obj(), 0.5f, done);
}

void CellDoorHandler::OnTouchBegin(bm::Vec3 mousePos) {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || ItemMover::selectedItem || gm.ForMiniGame) return;
  bm::Camera* cam = myCamera ? myCamera.get() : bm::Camera::main();
  if (!cam) return;
  const bm::Vec3 w = cam->screenToWorld(mousePos);
  const bm::Vec2 p{w.x, w.y};
  // A press 0.3 seconds into the slide is dropped, not queued; one at 0.6 seconds is obeyed.
  if (working) return;
  // The control area of the state the cell is in is the only one active.
  if (OpenState && OpenState->isActiveAndEnabled() && OpenState->bounds().contains2D(p)) {
    locks_.raise(true);
    LockCell();
  } else if (CloseState && CloseState->isActiveAndEnabled() && CloseState->bounds().contains2D(p)) {
    locks_.raise(true);
    UnlockCell();
  }
}

void CellDoorHandler::OnTouchEnded() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || ItemMover::selectedItem || gm.ForMiniGame) return;
  locks_.release();
}

}  // namespace game
