// The tethered item: its thread, its drop rule and its way home.
#include "game/characters/AttacherObjects.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

// Strings a thread between a fixed point and a knot on a carried item, and decides where the item
// ends up when it is let go. Enabling builds the thread, each late update pulls its end to the
// knot, and destruction removes it. InteractedWith parents the item to an accepting area or to one
// of its points, and otherwise hands over to ResetAttacherObject. The static ItemMover::stop is
// shared with the hand: a drop clears it at once, or through settle when the item first glides to
// a point.
void AttacherObjects::declareFields(bm::Fields<AttacherObjects>& f) {
  f.inherit<Interactable>();
  f.field("startingStaticPoint", &AttacherObjects::startingStaticPoint)
      .field("endingMovingPoint", &AttacherObjects::endingMovingPoint)
      .field("ThreadPrefab", &AttacherObjects::ThreadPrefab)
      .field("threadColor", &AttacherObjects::threadColor)
      .field("threadWidth", &AttacherObjects::threadWidth)
      .method("ResetAttacherObject", &AttacherObjects::ResetAttacherObject);
}

void AttacherObjects::onEnable() {
  Interactable::onEnable();
  makeThread();
}

void AttacherObjects::onDisable() {
  // An inactive balloon shows no string; the next activation ties a fresh one.
  if (auto* t = threadUsing.get()) t->obj().setActive(false);
  Interactable::onDisable();
}

void AttacherObjects::onStart() {
  Interactable::onStart();
  // Kept in the parent's space, so ResetAttacherObject must restore the parent before it moves the
  // item here.
  initialPosition = obj().localPosition();
}

void AttacherObjects::onDestroy() {
  dropThread();
  if (settling_) ItemMover::stop = false;  // the landing that would free the hand never ends
  Interactable::onDestroy();
}

// Does nothing harmful without a thread. Emptying endPoint as well makes onLateUpdate idle until a
// new thread is tied.
void AttacherObjects::dropThread() {
  if (auto* t = threadUsing.get()) t->obj().world().destroy(&t->obj());
  threadUsing = nullptr;
  endPoint = nullptr;
}

void AttacherObjects::makeThread() {
  dropThread();
  if (!ThreadPrefab) return;
  auto* o = bm::scenes().instantiate(ThreadPrefab);
  if (!o) return;
  o->setActive(true);
  auto* t = o->getComponent<ThreadRenderer>();
  if (!t || t->arrayOfThreadPoints.empty()) {
    bm::logWarning("a tethered item's thread template has no thread points: " + obj().path());
    o->world().destroy(o);
    return;
  }
  threadUsing = t;
  if (auto* line = o->getComponent<bm::LineRenderer>()) {
    line->startColor = threadColor;
    line->endColor = threadColor;
    // Overrides the alpha of threadColor: a colour with alpha 0.3 still draws an opaque string.
    line->startColor.a = line->endColor.a = 1;
    line->startWidth = threadWidth;
    line->endWidth = threadWidth;
  }
  // The fixed end is placed once, here; only the other end is updated later.
  if (auto* first = t->arrayOfThreadPoints.front().get())
    if (auto* fixed = startingStaticPoint.get()) first->setPosition(fixed->position());
  endPoint = t->arrayOfThreadPoints.back();
  // Puts the moving end on the knot now, instead of leaving it at the template's position until
  // the next late update.
  onLateUpdate();
}

// Late, after the hand, the tweens and the animations have moved the item, and before the
// thread (made after the item) redraws: the string meets the knot in the same frame.
void AttacherObjects::onLateUpdate() {
  auto* e = endPoint.get();
  auto* knot = endingMovingPoint.get();
  if (e && knot) e->setPosition(knot->position());
}

void AttacherObjects::settle() {
  settling_ = false;
  ItemMover::stop = false;
}

void AttacherObjects::InteractedWith() {
  bm::SceneObject& me = obj();
  float width = 0;
  if (auto* sr = me.getComponent<bm::SpriteRenderer>()) width = sr->bounds().extents.x * 2;
  // The search radius is a quarter of the sprite's width: extents.x of 1 gives a width of 2 and a
  // radius of 0.5. Without a sprite the radius is 0.
  const auto found = bm::physics().overlapCircleAll(me.position().xy(), 0.25f * width);
  for (auto* c : found) {
    auto* P = c->object()->getComponent<PlacingObjectData>();
    if (!P) continue;
    for (size_t k = 0; k < arrayOfAreasToCollideWith.size(); ++k) {
      if (arrayOfAreasToCollideWith[k].get() != c) continue;
      bm::logDebug("Object is dragged inside an area");
      // An area without points has nowhere to glide to, so no tween runs and the hand is freed
      // right here.
      if (P->arrayOfPoints.empty()) {
        me.setParent(c->object());
        me.setLocalScale(originalScale);
        PlayARandomPlaceOrItemSound(P->arrayOfObjectPlacedSounds, P->isLoopType, P->myAudioSource.get());
        ChangeMySortingOrderAccordingToPlace(P->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
        ChildOfPAO = true;
        lastInteractedWithObject = c->object();
        ItemMover::stop = false;
        return;
      }
      const int i = FindNearestAvailableChildPointInArea(static_cast<int>(k));
      // No point available: the search goes on through the remaining areas and colliders before
      // the item is sent home.
      if (i < 0) continue;
      auto* point = P->point(static_cast<size_t>(i));
      if (!point) continue;
      PlayARandomPlaceOrItemSound(P->arrayOfObjectPlacedSounds, P->isLoopType, P->myAudioSource.get());
      me.setParent(point);
      me.setLocalScale(originalScale);
      ChangeMySortingOrderAccordingToPlace(P->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
      ChildOfPAO = true;
      lastInteractedWithObject = c->object();
      // Tells onDestroy that ItemMover::stop still waits for this tween.
      settling_ = true;
      // The tween may outlive the item, so the callback holds a Ref and checks it rather than
      // capturing this.
      bm::Ref<AttacherObjects> self(this);
      bm::tweens().move(&me, point->position(), 0.25f).onComplete([self] {
        if (auto* a = self.get()) a->settle();
      });
      return;
    }
  }
  // Nothing took it: home it goes (never onto the floor).
  ResetAttacherObject();
  ItemMover::stop = false;
}

void AttacherObjects::ResetAttacherObject() {
  bm::SceneObject& me = obj();
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, bm::kDefaultSortingLayer);
  me.setParent(initParent.get());
  me.setLocalScale(originalScale);
  me.setLocalRotation(originalRotation);
  ChildOfPAO = initChildOfPAO;
  // Nothing waits for this glide; InteractedWith clears ItemMover::stop straight after starting
  // it.
  bm::tweens().moveLocal(&me, initialPosition, 0.25f);
}

}  // namespace game
