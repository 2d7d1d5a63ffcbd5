// Placing areas: start-up, the order they give placed items, and the parent-animation watch.
#include "game/world/PlacingObjectData.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/world/Interactable.h"

namespace game {

// Prepares a placing area, tells callers which sorting order and layer a placed item takes, and
// hands the parent's animation back when the area empties. While UseAnimattorOfParent is on and
// ForOnceTimeCalling is false, onUpdate watches point 0; once it has no child, the parent returns
// to its first clip and the flag ends the watch.
void PlacingObjectData::declareFields(bm::Fields<PlacingObjectData>& f) {
  f.field("isTouchedObjectReset", &PlacingObjectData::isTouchedObjectReset)
      .field("isManualMode", &PlacingObjectData::isManualMode)
      .field("objectForReference_SP", &PlacingObjectData::objectForReference_SP)
      .field("sortingOrderOfPlacingObject", &PlacingObjectData::sortingOrderOfPlacingObject)
      .field("sortingLayerNameOfPlacingObject", &PlacingObjectData::sortingLayerNameOfPlacingObject)
      .field("isAutoGet", &PlacingObjectData::isAutoGet)
      .field("arrayOfPoints", &PlacingObjectData::arrayOfPoints)
      .field("ResetHandItemsOnPlace", &PlacingObjectData::ResetHandItemsOnPlace)
      .field("SetMeAfterPlacing", &PlacingObjectData::SetMeAfterPlacing)
      .field("UseAnimattorOfParent", &PlacingObjectData::UseAnimattorOfParent)
      .field("MyParent", &PlacingObjectData::MyParent)
      .field("clipToPlay", &PlacingObjectData::clipToPlay);
  declarePlacingSounds(f);
  f.field("myCollider2D", &PlacingObjectData::myCollider2D)
      .field("ForOnceTimeCalling", &PlacingObjectData::ForOnceTimeCalling)
      .method("StopLoopSound", &PlacingObjectData::StopLoopSound);
}

namespace {
// A missing or destroyed point counts as empty, so the watch in onUpdate also ends when point 0
// itself is gone.
bool holdsChild(const bm::SceneObject* p) { return p && p->childCount() > 0; }
}  // namespace

void PlacingObjectData::onEnable() {
  if (isAutoGet) {
    // Cleared first so that enabling the area again does not list each child twice; points
    // authored by hand are replaced too.
    arrayOfPoints.clear();
    for (auto* ch : obj().children()) arrayOfPoints.emplace_back(ch);
  }
  if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
  if (UseAnimattorOfParent && holdsChild(point(0))) {
    bm::logDebug("here");
    ForOnceTimeCalling = false;
    if (auto* parent = MyParent.get()) {
      // Keeps the hand's pick from playing the parent's first clip over clipToPlay; onUpdate
      // allows it again.
      if (auto* it = parent->getComponent<Interactable>()) it->isAllowToChangeAnimation = false;
      if (clipToPlay) parent->play(clipToPlay->name);
    }
  }
}

void PlacingObjectData::onStart() {
  myCollider2D = getComponent<bm::Collider>();
  if (myCollider2D) myCollider2D->setTrigger(true);
  ForOnceTimeCalling = true;
  addLoopChannel(obj());
}

void PlacingObjectData::onUpdate() {
  if (!UseAnimattorOfParent || ForOnceTimeCalling) return;
  if (holdsChild(point(0))) return;
  bm::logDebug("Calling From Placing Area");
  // Set before the parent is checked, so the watch ends after one pass even when MyParent is gone.
  ForOnceTimeCalling = true;
  auto* parent = MyParent.get();
  if (!parent) return;
  auto* it = parent->getComponent<Interactable>();
  if (it) it->isAllowToChangeAnimation = true;
  if (!parent->clips.empty() && parent->clips.front()) {
    parent->play(parent->clips.front()->name);
    // Only a character listens (an ordinary item ignores the name).
    if (it && it->isCharacterItem()) it->SetMyAnimationName(parent->clips.front());
  }
}

int PlacingObjectData::getSortingOrderToPlace() {
  // Worked out on each call because the reference sprite's order can change: at 4 a placed item
  // gets 5, and if the reference later moves to 9 it gets 10. In manual mode, or without a
  // reference, the stored number stands.
  if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
  return sortingOrderOfPlacingObject;
}

std::string PlacingObjectData::getSortingLayerNameToPlace() {
  // The layer is copied as it is, since the order one above the reference only counts within the
  // same layer.
  if (!isManualMode && objectForReference_SP) sortingLayerNameOfPlacingObject = objectForReference_SP->sortingLayerName;
  return sortingLayerNameOfPlacingObject;
}

void PlacingObjectData::PlayObjectPlacedEvent(bm::SceneObject* pointObject) { OnObjectPlaced.raise(pointObject); }

void PlacingObjectData::StopLoopSound() { stopLoopChannel(); }

}  // namespace game
