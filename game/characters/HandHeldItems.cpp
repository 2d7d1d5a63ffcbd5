// Pairs that come apart and back, the hand-over of held things, centring on points, and the
// bed that makes way for a sleeper.
#include "game/characters/HandHeldItems.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace game {

namespace {
// Prefers the box when an object has several colliders, and otherwise takes whatever collider it
// finds.
bm::Collider* ownBox(const bm::Component& c) {
  if (auto* b = c.getComponent<bm::BoxCollider2D>()) return b;
  return c.getComponent<bm::Collider>();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// A pair

void HandlingTwoItems::declareFields(bm::Fields<HandlingTwoItems>& f) {
  f.field("isHanded", &HandlingTwoItems::isHanded)
      .field("MySecondBrother", &HandlingTwoItems::MySecondBrother)
      .method("SetInHands", &HandlingTwoItems::SetInHands)
      .method("BackToInitial", &HandlingTwoItems::BackToInitial)
      .method("CallFromBrother", &HandlingTwoItems::CallFromBrother);
}

// A half at home sits in its pair as a thing sits in a place: the floor's ordering leaves it to
// the pair, and it is where it belongs.
void HandlingTwoItems::sitInPair() {
  if (auto* it = getComponent<Interactable>()) it->ChildOfPAO = true;
}

// The pair's own picture, which the halves are drawn above.
bm::SpriteRenderer* HandlingTwoItems::pairSprite() const {
  bm::SceneObject* home = initialParent.get();
  return home ? home->getComponent<bm::SpriteRenderer>() : nullptr;
}

void HandlingTwoItems::onStart() {
  myCollider = ownBox(*this);
  initialParent = obj().parent();
  initialPos = obj().localPosition();
  if (auto* mine = getComponent<bm::SpriteRenderer>(); mine && pairSprite())
    ordersAbovePair = mine->sortingOrder - pairSprite()->sortingOrder;
  if (myCollider) myCollider->setEnabled(false);
  isHanded = false;
  sitInPair();
}

void HandlingTwoItems::SetInHands() {
  if (myCollider) myCollider->setEnabled(true);
  isHanded = true;
}

void HandlingTwoItems::goHome() {
  // A half in the finger stays there; it is let go as usual and comes home with the next call.
  if (ItemMover::selectedItem.get() == &obj()) return;
  if (myCollider) myCollider->setEnabled(false);
  isHanded = false;
  if (auto* home = initialParent.get()) obj().setParent(home);
  sitInPair();
  // Out in the world the half took the orders of wherever it lay; back on its pair it is drawn
  // above it again, in the pair's layer (the drag layer, when the pair is being carried).
  auto* mine = getComponent<bm::SpriteRenderer>();
  if (auto* pair = pairSprite(); mine && pair) {
    const int shift = pair->sortingOrder + ordersAbovePair - mine->sortingOrder;
    for (auto* sr : obj().getComponentsInChildren<bm::SpriteRenderer>(true)) {
      sr->sortingOrder += shift;
      sr->sortingLayerName = pair->sortingLayerName;
    }
  }
  // Its way home is a move onto its place in the pair's frame: that is the move the house
  // sees, so a room left meanwhile keeps the half at home, never half-way. What the eye sees
  // on top of it is a flight from where the half was in the room to its place on the pair,
  // wherever the pair is carried meanwhile: in the pair's frame alone it took the pair's moves
  // on top of its own way home, and a tray swept towards its cup, coming back from a hand
  // across the room, threw the cup out of the room.
  way_.kill();
  flight_.kill();
  way_ = bm::tweens().moveLocal(&obj(), initialPos, 0.8f).setEase(bm::Ease::Linear);
  bm::SceneObject* home = initialParent.get();
  if (!home) return;
  const bm::Vec3 from = obj().position();
  const bm::Vec3 to = initialPos;
  bm::ObjectRef self(&obj()), pair(home);
  // Made after the move, it runs after it each frame and has the last word on where the half is.
  flight_ = bm::tweens()
                .value(&obj(), 0.0f, 1.0f, 0.8f,
                       [self, pair, from, to](float t) {
                         bm::SceneObject* o = self.get();
                         bm::SceneObject* p = pair.get();
                         if (!o || !p || o->parent() != p) return;  // taken off its pair meanwhile
                         if (t >= 1.0f) {
                           o->setLocalPosition(to);
                           return;
                         }
                         const bm::Vec3 target = p->localToWorld().transformPoint(to);
                         o->setPosition(from + (target - from) * t);
                       })
                .setEase(bm::Ease::Linear);
}

void HandlingTwoItems::BackToInitial() {
  goHome();
  if (auto* home = initialParent.get()) {
    // The pair as a whole becomes draggable and touchable again once its half is on the way home.
    if (auto* it = home->getComponent<Interactable>()) {
      it->setEnabled(true);
      it->isAllowToDrag = true;
    }
    if (auto* box = home->getComponent<bm::BoxCollider2D>()) box->setEnabled(true);
  }
  // The brother gets CallFromBrother, which only sends it home. Calling BackToInitial there would
  // bounce between two halves that name each other without end.
  if (auto* b = MySecondBrother.get(); b && b != this) b->CallFromBrother();
}

void HandlingTwoItems::CallFromBrother() { goHome(); }

// Reads this object's own renderer only, without looking at children; 0 when it has none.
int HandlingTwoItems::GetHighestSortingOrder() const {
  auto* sr = getComponent<bm::SpriteRenderer>();
  return sr ? sr->sortingOrder : 0;
}

// ---------------------------------------------------------------------------------------------
// The hand-over

void ForHandItemTapped::declareFields(bm::Fields<ForHandItemTapped>& f) {
  f.field("MyParent", &ForHandItemTapped::MyParent).field("ObjectToSwitch", &ForHandItemTapped::ObjectToSwitch);
}

void ForHandItemTapped::onStart() {
  myCollider = ownBox(*this);
  isTapped = false;
}

void ForHandItemTapped::onUpdate() {
  auto& in = bm::input();
  bm::Collider* col = myCollider.get();
  if (in.pointerDown() && col && col->isActiveAndEnabled()) {
    bm::Camera* cam = bm::Camera::main();
    bm::Vec3 p = cam ? cam->screenToWorld({in.pointerPosition().x, in.pointerPosition().y, 0}) : bm::Vec3{};
    p.z = 0;
    auto* real = ObjectToSwitch.get();
    if (cam && real && col->bounds().contains2D(p.xy())) {
      auto& gm = GameManager::Instance();
      if (gm.ForUI || gm.ForMiniGame) return;
      // The hand holds one thing at a time: a pick already under way keeps it.
      if (ItemMover::selectedItem || ItemMover::stop) return;
      CameraController::stop = true;
      ItemMover::stop = true;
      bm::SceneObject& o = real->obj();
      ItemMover::selectedItem = &o;
      for (auto* sr : o.getComponentsInChildren<bm::SpriteRenderer>(true)) sr->sortingLayerName = "Drag_Layer";
      o.setParent(nullptr);
      // Out of the hand as from any pick: it no longer sits in an area, so wherever it is let
      // go next (the floor too) seats it afresh.
      real->ChildOfPAO = false;
      o.setLocalScale(real->originalScale);
      o.setRotation(real->originalRotation);
      o.setPosition(p);
      isTapped = true;
    }
  }
  if (in.pointerUp() && isTapped) {
    CameraController::stop = false;
    ItemMover::stop = false;
    isTapped = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Centring and the bed

void ForSettingClothesInCenter::onUpdate() {
  // Runs every frame and for the first child only, so any other movement of that child is
  // overruled while it lies here.
  if (obj().childCount() > 0) obj().child(0)->setLocalPosition({0, 0, 0});
}

void HandlingBedIssue::declareFields(bm::Fields<HandlingBedIssue>& f) { f.field("myChild", &HandlingBedIssue::myChild); }

// If someone already lies on the point at start, the first update sees the child and turns the
// collider off.
void HandlingBedIssue::onStart() { hasChild = false; }

void HandlingBedIssue::onUpdate() {
  bm::SceneObject* point = myChild.get();
  if (!point) return;
  auto* box = getComponent<bm::BoxCollider2D>();
  // hasChild remembers the last state, so the collider is switched only on a change. Going from 0
  // to 1 child turns it off, a second child changes nothing, and back at 0 it comes on again.
  if (point->childCount() == 0 && hasChild) {
    hasChild = false;
    if (box) box->setEnabled(true);
  }
  if (point->childCount() > 0 && !hasChild) {
    hasChild = true;
    if (box) box->setEnabled(false);
  }
}

}  // namespace game
