// A placing area: a shelf, a table top, a bed, a bin, a character's hand. A trigger collider
// and, usually, a row of points (child objects) on which items sit one each. The item's drop
// rule (Interactable::InteractedWith) decides what lands here; the area supplies the sorting
// order and layer a placed item takes, its placing sounds and its placing animation.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameEvent.h"
#include "game/world/PlacingSounds.h"

namespace game {

class PlacingObjectData : public bm::Behaviour, public PlacingSounds {
 public:
  bool isTouchedObjectReset = false;  // a bin: what lands here shrinks away and is reset
  bool isManualMode = false;
  bm::Ref<bm::SpriteRenderer> objectForReference_SP;  // placed items draw one above it
  int sortingOrderOfPlacingObject = 0;
  std::string sortingLayerNameOfPlacingObject;
  bool isAutoGet = false;  // points = the area's children, gathered when enabled
  std::vector<bm::ObjectRef> arrayOfPoints;
  bool ResetHandItemsOnPlace = false;
  bool SetMeAfterPlacing = false;  // take the area's order when the item lands, not before
  bool UseAnimattorOfParent = false;
  bm::Ref<bm::Animator> MyParent;
  bm::AnimationClipPtr clipToPlay;
  // Then the placing sounds (PlacingSounds): arrayOfObjectPlacedSounds, isLoopType,
  // ClipVolume, myAudioSource.
  bm::Ref<bm::Collider> myCollider2D;  // taken at scene start
  bool ForOnceTimeCalling = true;
  // Set by the container the area is in (a cupboard, a curtain, the cell's gate) for as long
  // as it keeps what lies here locked: an item that comes home here meanwhile is locked too.
  bool shutAway = false;

  // Raised with the point when an item has finished moving onto it.
  GameEvent<bm::SceneObject*> OnObjectPlaced;

  static void declareFields(bm::Fields<PlacingObjectData>& f);

  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  int getSortingOrderToPlace();
  std::string getSortingLayerNameToPlace();
  void PlayObjectPlacedEvent(bm::SceneObject* pointObject);
  void StopLoopSound();

  // Point i, or nullptr when there is no such point (or it is gone).
  bm::SceneObject* point(size_t i) const { return i < arrayOfPoints.size() ? arrayOfPoints[i].get() : nullptr; }
};

}  // namespace game
