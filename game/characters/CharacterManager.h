// A character: a little figure the child takes out of the character panel, carries around the
// room, sets on beds, chairs and the floor, lets hold things in its two hands and dresses. It
// is an item with a drop rule of its own: it looks for a place right under its feet, then
// straight below, then for the floor; when nothing takes it, it goes back to the panel (when
// it came from there) or to where it was picked up, with one retry only.
//
// Its hands are placing areas named "PlacingObjectForLeftHand" and
// "PlacingObjectForRightHand", each with one point; whatever sits on the point is held, and
// the hand areas drive the character's own animator (the holding pose) while they hold it.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/world/Interactable.h"

namespace game {

class PlacingObjectData;

class CharacterManager : public Interactable {
 public:
  std::vector<bm::AudioClipPtr> CharacterVoices;  // the hand says one of the first three
  bool isInCharacterBar = true;
  bool willChangeDress = true;
  std::vector<bm::ObjectRef> arrayOfDress;  // one active at a time
  std::vector<bm::ObjectRef> arrayOfShoes;  // one active at a time
  bm::ObjectRef Smile, Sad, Surprize, Normal;
  bool AutoGetParts = false;
  std::vector<bm::ObjectRef> arrayOfHands = std::vector<bm::ObjectRef>(2);  // [0] left, [1] right
  int currentDressNumber = -1;
  int currentShoesNumber = -1;

  // Raised at every new dress and every new shoes the child puts on it (the room's voices
  // listen).
  GameEvent<> OnNewClothes;

  static void declareFields(bm::Fields<CharacterManager>& f);

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  void InteractedWith() override;
  void SetMyAnimationName(const bm::AnimationClipPtr& clip) override;
  void GetActiveDressNumber();
  void GetActiveShoesNumber();
  void ChangeMyDressTo(int index);
  void ChangeMyShoesTo(int index);
  void ResetMyCharacter();
  void ChangeLeftHandSorting(int orderNumber);
  void ChangeRightHandSorting(int orderNumber);
  void ResetMyAnimatorEventValues();
  // A room put back as it was left: the character takes the pose it had there.
  void showKeptPose();

  // The hand's object, or nullptr. A hand holds an item when its point has a child.
  bm::SceneObject* hand(int i) const;
  bm::SceneObject* heldItem(int i) const;
  bool holdsAnything() const { return heldItem(0) || heldItem(1); }
  const std::string& clipOnDisable() const { return MyClipOnDisable; }

  // The face shown now: one of the four face objects, the others hidden.
  void showFace(const bm::ObjectRef& face);

  bool isCharacterItem() const override { return true; }
  bool isCharacterInBar() const override { return isInCharacterBar; }
  const std::vector<bm::AudioClipPtr>* characterVoices() const override { return &CharacterVoices; }

 private:
  // Only the character's own drop rule calls it (it replaces the item's fall for this item).
  void DetectNearestGround(bool onGround) override;
  void placeOnPoint(PlacingObjectData& area, int pointIndex, bool fromAbove);
  void setChildAreas(bool on);
  // Clears the drag lock and lets the face settle: the end of every path of the drop rule.
  void cameToRest();
  // Puts the character on a standing point of the panel, shaped for the panel's state now.
  void intoPanel(int pointIndex);
  void admireNewClothes();
  void leftHandEvent() { ChangeLeftHandSorting(1); }
  void rightHandEvent() { ChangeRightHandSorting(1); }

  bool stopRecursion = false;
  bool stopAnimationEvent = false;
  std::string MyClipOnDisable;
  EventToken touchDownToken_ = 0;
};

}  // namespace game
