// Small behaviours for things held in hands and lying on furniture:
//   HandlingTwoItems          one half of a pair (a cup and its saucer) that is handed out on
//                             its own and comes home with its brother;
//   ForHandItemTapped         a tap on something a character holds hands the real item to the
//                             finger, exactly under it;
//   ForSettingClothesInCenter keeps whatever lies on a point centred on it;
//   HandlingBedIssue          a bed steps its own collider aside while someone lies on it, so
//                             a touch or a drop there reaches the one lying in it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace bm {
class SpriteRenderer;
}

namespace game {

class Interactable;

class HandlingTwoItems : public bm::Behaviour {
 public:
  bool isHanded = false;
  bm::Ref<HandlingTwoItems> MySecondBrother;

  static void declareFields(bm::Fields<HandlingTwoItems>& f);
  void onStart() override;

  void SetInHands();
  void BackToInitial();
  void CallFromBrother();
  int GetHighestSortingOrder() const;

 private:
  void goHome();
  void sitInPair();
  bm::SpriteRenderer* pairSprite() const;
  bm::Ref<bm::Collider> myCollider;
  bm::Vec3 initialPos;
  bm::ObjectRef initialParent;
  int ordersAbovePair = 1;
  bm::TweenHandle way_, flight_;  // on its way home: the move, and the flight seen
};

class ForHandItemTapped : public bm::Behaviour {
 public:
  bm::Ref<Interactable> MyParent;
  bm::Ref<Interactable> ObjectToSwitch;

  static void declareFields(bm::Fields<ForHandItemTapped>& f);
  void onStart() override;
  void onUpdate() override;
  bool handingOver() const { return isTapped; }

 private:
  bm::Ref<bm::Collider> myCollider;
  bool isTapped = false;
};

class ForSettingClothesInCenter : public bm::Behaviour {
 public:
  void onUpdate() override;
};

class HandlingBedIssue : public bm::Behaviour {
 public:
  bm::ObjectRef myChild;

  static void declareFields(bm::Fields<HandlingBedIssue>& f);
  void onStart() override;
  void onUpdate() override;

 private:
  bool hasChild = false;
};

}  // namespace game
