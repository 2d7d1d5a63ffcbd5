// An item: anything the child can pick up and move in a room (a cup, a pillow, a character, a
// dress). Interactable holds the item's authored settings, captures its start state so that
// it can be put back, raises its own pick and release events, and owns the item's sorting
// orders: how its own sprites stack, and where it stands among its neighbours on the floor.
//
// What happens when the item is let go is its drop rule, InteractedWith: into an area under
// it (snapping to the nearest free point), onto the floor, or back to its start (ResetMe).
// Characters, clothes and tethered items derive from this class and override the drop rule
// and the fall; the hooks at the bottom are where they differ from an ordinary item.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "game/core/GameEvent.h"
#include "game/world/PlacingSounds.h"

namespace bm {
class SpriteRenderer;
}

namespace game {

class PlacingObjectData;

// A component on an item's object that keeps start state of its own (the juice glass and its
// fill) implements this; the item's reset calls it after restoring the item itself.
class ResetsWithItem {
 public:
  virtual ~ResetsWithItem() = default;
  virtual void resetWithItem() = 0;
};

class Interactable : public bm::Behaviour, public PlacingSounds {
 public:
  // ---- authored settings (declared order) ----
  std::vector<bm::Ref<bm::Collider>> arrayOfAreasToCollideWith;  // areas that take this item
  bool isAllowToDrag = true;
  bool isCheckDownwards = true;
  bool isAlreadyOnGround = false;
  bool isAllowToChangeAnimation = true;
  bm::AnimationClipPtr animationToTrigger;
  bool isAllowToResetAnimationOnTouch = true;
  bm::AudioClipPtr tappingSound;
  // Then the placing sounds (PlacingSounds): arrayOfObjectPlacedSounds, isLoopType,
  // ClipVolume, myAudioSource.
  bm::Vec3 originalScale{1, 1, 1};         // local, when created
  bm::Vec3 originalPosition;               // local, when created
  bm::Quat originalRotation;               // local, at scene start
  bool ChildOfPAO = false;                 // sits in a placing area or on one of its points
  bool HasTwoChilds = false;
  bool setMySpriteOnReset = false;
  bm::ObjectRef lastInteractedWithObject;  // the area it was last placed in
  bool deleteOnReset = false;
  bm::ObjectRef ObjectToTurnOnTap;  // shown while held

  // Raised when the item is picked, and when it is let go (before the drop rule runs).
  GameEvent<> OnTouchDown;
  GameEvent<> OnTouchEnded;

  static void declareFields(bm::Fields<Interactable>& f);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // ---- sorting orders ----
  // Over every sprite of the item's hierarchy, inactive ones included.
  int GetLowesetSortingOrder() const;
  int GetHighestSortingOrder() const;
  // Pick priority: the item's first sprite, raised by visible sprites that do not belong to
  // an item of their own (so a cup standing on a tray does not lift the tray's priority).
  int GetHighestSortingOrderTapping() const;
  // Shift every order so the lowest becomes l, in the given layer; the internal stacking is
  // kept. The Place variant leaves the item in the finger alone; the Ground variant does not.
  void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);
  void ChangeMySortingOrderAccordingToGround(int l, const std::string& sortingOrderLayer);
  // Back-to-front pass over this item and the floor items touching it: the higher an item
  // stands, the farther back it is drawn.
  void ChangeMySortingOrderAccordingToWorld();

  // The item's own looping channel (items with isLoopType).
  void PlayLoopSound();
  void StopLoopSound();

  void StartAction();  // raises OnTouchDown
  void EndAction();    // raises OnTouchEnded

  // ---- the drop rule and the fall ----
  virtual void InteractedWith();
  virtual void DetectNearestGround(bool onGround);
  // Back to the start state (or gone, with deleteOnReset). Always clears the drag lock.
  void ResetMe();
  // Where the drop rule or the standing check last found the item already on a strip and
  // left it there (the monkey's floor rule allows an item off a strip's height only there);
  // false before any.
  bool leftStandingAt(bm::Vec3& where) const {
    where = stoodAt_;
    return stood_;
  }

  // ---- extension points: characters and clothes override these ----
  // True for a character (CharacterManager). The hand picks it with its first animation
  // told to SetMyAnimationName, and the floor ordering takes it only while it stands in
  // the room (not in the character panel).
  virtual bool isCharacterItem() const { return false; }
  virtual bool isCharacterInBar() const { return false; }
  virtual void SetMyAnimationName(const bm::AnimationClipPtr&) {}
  // The voices a character says when picked (CharacterVoices); none for an ordinary item.
  virtual const std::vector<bm::AudioClipPtr>* characterVoices() const { return nullptr; }
  // True for a clothing item (ClothAttacherObjects): while held it shows its unfolded look
  // (arrayofUnFoldedTexture[currentIndexHolding]), and its box collider is refitted to the
  // sprite it shows whenever that changes (pick, reset).
  virtual bool isClothItem() const { return false; }
  virtual bm::Sprite unfoldedSprite() const { return nullptr; }

 protected:
  // Index of the point of area arrayOfAreasToCollideWith[Index] to snap to, or -1. A point
  // already holding this item wins over every free point; a point holding another is taken.
  int FindNearestAvailableChildPointInArea(int Index);
  // The area's sounds if it has some, else the item's own; loops go on mySource.
  void PlayARandomPlaceOrItemSound(const std::vector<bm::AudioClipPtr>& PODSounds, bool isLoop,
                                   bm::AudioSource* mySource);
  // Turns the colliders of the areas the item carries back on (they are off while it is held).
  void seatMyAreas();
  // The area animation of a placement on a point.
  void playAreaAnimation(PlacingObjectData& P);
  // Replaces the box collider with a fresh one that takes the size of the sprite shown now.
  void refitBoxCollider();
  // Of the floor strips a ray straight down from the item meets, the one whose position is
  // nearest to the item's; nullptr when there is none below.
  bm::SceneObject* nearestGroundBelow() const;
  // The item's own sprite renderer (on its object), or nullptr.
  bm::SpriteRenderer* ownSprite() const;

 public:
  // Where the item was laid out (its parent at start), for checks of where it may rest.
  bm::SceneObject* startParent() const { return initParent.get(); }

 protected:
  bm::ObjectRef initParent;
  int initSortingOrder = 0;
  bool initAllowToDrag = true;
  bool initChildOfPAO = false;
  bm::Sprite initSprite;

 private:
  // The drop rule's area step, shared by the search right here and the one straight below
  // (`below`): true when area P (on collider c) took the item.
  bool offerToArea(bm::Collider& c, PlacingObjectData& P, bool below);
  // An area without points takes the item where it is (below: it slides down onto it).
  void seatInArea(PlacingObjectData& P, bool below);
  // Places the item on point `pointIndex` of area P (the point phase of the drop rule);
  // `fromAbove` is the downward search, which moves in local space and logs differently.
  void placeOnPoint(PlacingObjectData& P, int pointIndex, bool fromAbove);
  // Returns the highest order after the shift (0 without sprites).
  int shiftOrders(int l, const std::string& layer);

  float screenHeightFromCenter = 0;
  float boundsArea = 0.25f;
  // Set while ResetMe re-drops the item from its start: a reset reached again from inside
  // that re-drop ends the chain instead of starting another one.
  bool reDropping_ = false;
  // A move that frees the hand when it completes (a landing on a point, a fall) is running.
  bool comingToRest_ = false;

 private:
  bm::Vec3 stoodAt_;
  bool stood_ = false;
};

}  // namespace game
