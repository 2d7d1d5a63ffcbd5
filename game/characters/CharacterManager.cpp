// Characters: start-up, the drop rule with its overlap, downward, point, floor and return
// paths, dresses and shoes, the remembered pose and the faces.
#include "game/characters/CharacterManager.h"

#include <algorithm>
#include <climits>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/characters/CharacterBarController.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

namespace {

constexpr float kOverlapRadius = 0.15f;
constexpr float kStandRadius = 0.1f;
// Characters taken from the panel were picked below the room's floor.
constexpr float kPanelPickY = -5.14f;

PlacingObjectData* areaOf(bm::Collider* c) { return c ? c->getComponent<PlacingObjectData>() : nullptr; }

// The entry k of the list whose collider is c, starting at `from`; -1 when none is.
int nextEntry(const std::vector<bm::Ref<bm::Collider>>& list, const bm::Collider* c, size_t from) {
  for (size_t k = from; k < list.size(); ++k)
    if (list[k].get() == c) return static_cast<int>(k);
  return -1;
}

}  // namespace

void CharacterManager::declareFields(bm::Fields<CharacterManager>& f) {
  f.inherit<Interactable>();
  f.field("CharacterVoices", &CharacterManager::CharacterVoices)
      .field("isInCharacterBar", &CharacterManager::isInCharacterBar)
      .field("willChangeDress", &CharacterManager::willChangeDress)
      .field("arrayOfDress", &CharacterManager::arrayOfDress)
      .field("arrayOfShoes", &CharacterManager::arrayOfShoes)
      .field("Smile", &CharacterManager::Smile)
      .field("Sad", &CharacterManager::Sad)
      .field("Surprize", &CharacterManager::Surprize)
      .field("Normal", &CharacterManager::Normal)
      .field("AutoGetParts", &CharacterManager::AutoGetParts)
      .field("arrayOfHands", &CharacterManager::arrayOfHands)
      .field("currentDressNumber", &CharacterManager::currentDressNumber)
      .field("currentShoesNumber", &CharacterManager::currentShoesNumber)
      // Out of the panel or in it, dressed as it was, in the pose its place gave it.
      .keep({"isInCharacterBar", "currentDressNumber", "currentShoesNumber"})
      .kept("pose", &CharacterManager::MyClipOnDisable)
      .afterRestore(&CharacterManager::showKeptPose)
      .method("ResetMyCharacter", &CharacterManager::ResetMyCharacter)
      .method("GetActiveDressNumber", &CharacterManager::GetActiveDressNumber)
      .method("GetActiveShoesNumber", &CharacterManager::GetActiveShoesNumber)
      // Animation events carry no argument: the clips ask for the hand's front order.
      .method("ChangeLeftHandSorting", &CharacterManager::leftHandEvent)
      .method("ChangeRightHandSorting", &CharacterManager::rightHandEvent)
      .method("ResetMyAnimatorEventValues", &CharacterManager::ResetMyAnimatorEventValues);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void CharacterManager::onCreate() {
  // Unlike a plain item, no start position: a character's home is the panel.
  originalScale = obj().localScale();
  obj().setLayer(bm::Layers::index("InteractableObject"));
}

void CharacterManager::onEnable() {
  if (isInCharacterBar) return;
  if (!MyClipOnDisable.empty())
    if (auto* an = getComponent<bm::Animator>()) an->play(MyClipOnDisable);
  bm::logDebug(std::string("Character ") + MyClipOnDisable);
}

void CharacterManager::onStart() {
  Interactable::onStart();
  if (AutoGetParts) {
    if (arrayOfHands.size() < 2) arrayOfHands.resize(2);
    std::vector<bm::SceneObject*> todo{object()};
    while (!todo.empty()) {
      bm::SceneObject* o = todo.back();
      todo.pop_back();
      if (o->name() == "PlacingObjectForLeftHand") arrayOfHands[0] = o;
      if (o->name() == "PlacingObjectForRightHand") arrayOfHands[1] = o;
      for (auto* ch : o->children()) todo.push_back(ch);
    }
  }
  GetActiveDressNumber();
  GetActiveShoesNumber();
  bm::Ref<CharacterManager> self(this);
  touchDownToken_ = OnTouchDown.subscribe([self] {
    if (auto* c = self.get()) c->showFace(c->Smile);
  });
  showFace(Normal);
  if (isAlreadyOnGround) InteractedWith();
}

// A hand that holds something from the start only starts once it is first shown (the panel
// hides the hands at once), and its start forgets that it holds something: it would never
// notice being emptied, and the character would keep its holding pose with empty hands. The
// character reminds it while it holds.
void CharacterManager::onUpdate() {
  for (int h = 0; h < static_cast<int>(arrayOfHands.size()); ++h) {
    bm::SceneObject* o = hand(h);
    auto* area = o ? o->getComponent<PlacingObjectData>() : nullptr;
    if (area && area->UseAnimattorOfParent && area->ForOnceTimeCalling && heldItem(h)) area->ForOnceTimeCalling = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Hands, faces, dresses

bm::SceneObject* CharacterManager::hand(int i) const {
  return i >= 0 && static_cast<size_t>(i) < arrayOfHands.size() ? arrayOfHands[static_cast<size_t>(i)].get() : nullptr;
}

bm::SceneObject* CharacterManager::heldItem(int i) const {
  bm::SceneObject* h = hand(i);
  bm::SceneObject* point = h && h->childCount() > 0 ? h->child(0) : nullptr;
  return point && point->childCount() > 0 ? point->child(0) : nullptr;
}

void CharacterManager::showFace(const bm::ObjectRef& face) {
  if (!face) return;
  for (const bm::ObjectRef* f : {&Smile, &Sad, &Surprize, &Normal})
    if (auto* o = f->get()) o->setActive(o == face.get());
}

void CharacterManager::showKeptPose() {
  if (MyClipOnDisable.empty()) return;
  if (auto* an = getComponent<bm::Animator>()) an->play(MyClipOnDisable);
}

void CharacterManager::SetMyAnimationName(const bm::AnimationClipPtr& clip) {
  if (clip) MyClipOnDisable = clip->name;
}

namespace {
int highestActive(const std::vector<bm::ObjectRef>& parts, int current) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i] && parts[i]->activeSelf()) current = static_cast<int>(i);
  return current;
}
void showOnly(const std::vector<bm::ObjectRef>& parts, int index) {
  if (index < 0 || static_cast<size_t>(index) >= parts.size()) return;  // nothing to show: leave it dressed
  for (auto& p : parts)
    if (p) p->setActive(false);
  if (auto* o = parts[static_cast<size_t>(index)].get()) o->setActive(true);
}
}  // namespace

void CharacterManager::GetActiveDressNumber() { currentDressNumber = highestActive(arrayOfDress, currentDressNumber); }
void CharacterManager::GetActiveShoesNumber() { currentShoesNumber = highestActive(arrayOfShoes, currentShoesNumber); }

// A new dress or new shoes: "ooh!", then a smile.
void CharacterManager::admireNewClothes() {
  showFace(Surprize);
  OnNewClothes.raise();
  bm::Ref<CharacterManager> self(this);
  bm::tweens().delayedCall(&obj(), 1.0f, [self] {
    if (auto* c = self.get()) c->showFace(c->Smile);
  });
}

void CharacterManager::ChangeMyDressTo(int index) {
  showOnly(arrayOfDress, index);
  admireNewClothes();
}

void CharacterManager::ChangeMyShoesTo(int index) {
  showOnly(arrayOfShoes, index);
  admireNewClothes();
}

// The clips' hand events: the first one of a pose brings the held thing in front of the whole
// character (so a cup held while lying is not hidden by the blanket); later ones wait for the
// pose to reset the latch.
namespace {
void bringInFront(CharacterManager& c, int handIndex, int orderNumber) {
  bm::SceneObject* item = c.heldItem(handIndex);
  if (!item) return;
  auto* it = item->getComponent<Interactable>();
  if (!it) return;
  // The character's own orders, without the held things.
  int high = INT_MIN, low = INT_MAX;
  for (auto* sr : c.obj().getComponentsInChildren<bm::SpriteRenderer>(true)) {
    if (item->isAncestorOf(sr->object()) || sr->object() == item) continue;
    high = std::max(high, sr->sortingOrder);
    low = std::min(low, sr->sortingOrder);
  }
  if (high == INT_MIN) return;
  // The layer the character is drawn in now (the panel's, or the room's).
  auto* first = c.obj().getComponentInChildren<bm::SpriteRenderer>(true);
  const std::string layer = first ? first->sortingLayerName : std::string(bm::kDefaultSortingLayer);
  it->ChangeMySortingOrderAccordingToGround(orderNumber == 1 ? high + 1 : low, layer);
}
}  // namespace

void CharacterManager::ChangeLeftHandSorting(int orderNumber) {
  if (stopAnimationEvent) return;
  stopAnimationEvent = true;
  bringInFront(*this, 0, orderNumber);
}

void CharacterManager::ChangeRightHandSorting(int orderNumber) {
  if (stopAnimationEvent) return;
  stopAnimationEvent = true;
  bringInFront(*this, 1, orderNumber);
}

void CharacterManager::ResetMyAnimatorEventValues() { stopAnimationEvent = false; }

// ---------------------------------------------------------------------------------------------
// The drop rule

void CharacterManager::setChildAreas(bool on) {
  for (auto* area : obj().getComponentsInChildren<PlacingObjectData>(true)) {
    bm::Collider* c = area->myCollider2D ? area->myCollider2D.get() : area->getComponent<bm::Collider>();
    if (c) c->setEnabled(on);
  }
}

void CharacterManager::cameToRest() {
  ItemMover::stop = false;
  showFace(Normal);
}

void CharacterManager::InteractedWith() {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();

  me.setLayer(bm::Layers::index("InteractableObject"));
  isInCharacterBar = false;
  if (auto* own = getComponent<PlacingObjectData>()) own->setEnabled(true);

  if (!isAllowToChangeAnimation) {
    // Hands full: it only stands on the floor.
    DetectNearestGround(true);
    return;
  }

  // Right under its feet.
  bm::SceneObject* ground = nullptr;
  for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), kOverlapRadius)) {
    if (PlacingObjectData* P = areaOf(c)) {
      for (int k = nextEntry(arrayOfAreasToCollideWith, c, 0); k != -1;
           k = nextEntry(arrayOfAreasToCollideWith, c, static_cast<size_t>(k) + 1)) {
        if (P->arrayOfPoints.empty()) {
          me.setParent(P->object());
          me.setLocalScale(originalScale);
          ChangeMySortingOrderAccordingToWorld();
          cameToRest();
          lastInteractedWithObject = P->object();
          return;
        }
        ItemMover::stop = true;
        const int i = FindNearestAvailableChildPointInArea(k);
        if (i == -1) continue;
        placeOnPoint(*P, i, false);
        return;
      }
    } else if (c->object()->compareTag("Ground")) {
      ground = c->object();
    }
  }
  if (ground) {
    bm::logDebug("OnGround");
    me.setParent(ground->parent());
    ChangeMySortingOrderAccordingToWorld();
    setChildAreas(true);
    cameToRest();
    return;
  }

  // Straight below.
  bm::SceneObject* groundBelow = nullptr;
  for (const bm::RaycastHit& h : phys.raycastAll(me.position().xy(), {0, -1})) {
    bm::Collider* c = h.collider;
    if (PlacingObjectData* P = areaOf(c)) {
      for (int k = nextEntry(arrayOfAreasToCollideWith, c, 0); k != -1;
           k = nextEntry(arrayOfAreasToCollideWith, c, static_cast<size_t>(k) + 1)) {
        if (P->arrayOfPoints.empty()) {
          me.setParent(P->object());
          me.setLocalScale(originalScale);
          ChangeMySortingOrderAccordingToWorld();
          bm::Ref<CharacterManager> self(this);
          const bm::Vec3 to{me.position().x, c->object()->position().y, 0};
          bm::tweens().move(&me, to, 0.5f).onComplete([self] {
            if (auto* ch = self.get()) ch->cameToRest();
            else ItemMover::stop = false;
          });
          lastInteractedWithObject = P->object();
          return;
        }
        ItemMover::stop = true;
        const int i = FindNearestAvailableChildPointInArea(k);
        if (i == -1) continue;
        placeOnPoint(*P, i, true);
        return;
      }
    } else if (c->object()->compareTag("Ground")) {
      groundBelow = c->object();
    }
  }
  if (!groundBelow) {
    ResetMyCharacter();
    return;
  }
  me.setParent(groundBelow->parent());
  DetectNearestGround(false);
  setChildAreas(true);
}

void CharacterManager::placeOnPoint(PlacingObjectData& P, int pointIndex, bool fromAbove) {
  bm::SceneObject& me = obj();
  bm::SceneObject* p = P.point(static_cast<size_t>(pointIndex));
  if (!p) return;

  PlayARandomPlaceOrItemSound(P.arrayOfObjectPlacedSounds, P.isLoopType, P.myAudioSource.get());
  me.setParent(p);
  ChildOfPAO = true;
  me.setLocalScale(originalScale);
  if (!P.SetMeAfterPlacing) ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), bm::kDefaultSortingLayer);
  // A character sitting or lying on a place takes nothing into its hands.
  setChildAreas(false);

  if (P.ResetHandItemsOnPlace) {
    for (int h = 0; h < static_cast<int>(arrayOfHands.size()); ++h) {
      bm::SceneObject* item = heldItem(h);
      auto* it = item ? item->getComponent<Interactable>() : nullptr;
      if (!it) continue;
      item->setParent(nullptr);
      item->setLocalScale(it->originalScale);
      item->setRotation(it->originalRotation);
      it->ChildOfPAO = false;
      it->InteractedWith();
      if (fromAbove) bm::logDebug("here");
    }
  }

  bm::Ref<CharacterManager> self(this);
  bm::Ref<PlacingObjectData> area(&P);
  bm::ObjectRef pointRef(p);
  bm::tweens().moveLocal(&me, {0, 0, 0}, 0.25f).onComplete([self, area, pointRef] {
    auto* ch = self.get();
    auto* a = area.get();
    if (ch && a && a->SetMeAfterPlacing)
      ch->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
    ItemMover::stop = false;
    if (ch) ch->showFace(ch->Smile);
    if (a) a->PlayObjectPlacedEvent(pointRef.get());
  });

  if (P.clipToPlay) {
    if (auto* an = getComponent<bm::Animator>()) an->play(P.clipToPlay->name);
    MyClipOnDisable = P.clipToPlay->name;
  }
  lastInteractedWithObject = P.object();
}

void CharacterManager::DetectNearestGround(bool onGround) {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();
  if (onGround) {
    for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), kStandRadius))
      if (c->object()->compareTag("Ground")) {
        me.setParent(c->object());
        ChangeMySortingOrderAccordingToWorld();
        cameToRest();
        return;
      }
  }
  bm::SceneObject* ground = nearestGroundBelow();
  if (!ground) {
    ResetMyCharacter();
    ItemMover::stop = false;
    return;
  }
  setChildAreas(true);
  bm::Ref<CharacterManager> self(this);
  bm::ObjectRef groundRef(ground);
  bm::tweens().moveY(&me, ground->position().y, 0.5f).onComplete([self, groundRef] {
    ItemMover::stop = false;
    auto* ch = self.get();
    if (!ch) return;
    if (auto* g = groundRef.get()) ch->obj().setParent(g);
    ch->ChangeMySortingOrderAccordingToWorld();
    ch->cameToRest();
  });
}

// ---------------------------------------------------------------------------------------------
// The way back

void CharacterManager::intoPanel(int pointIndex) {
  auto* bar = CharacterBarController::instance.get();
  bm::SceneObject& me = obj();
  me.setParent(bar->standingPoint(pointIndex));
  me.setLocalPosition({0, 0, 0});
  isInCharacterBar = true;
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Character_Layer");
  // The panel shut while the character was on its way back: it joins the others as the
  // closed panel keeps them.
  if (bar->isClosedOrMoving() && !bar->isOpening()) bar->putAway(*this);
}

void CharacterManager::ResetMyCharacter() {
  bm::logDebug("Resetting the Character Position.");
  bm::SceneObject& me = obj();
  me.setRotation(originalRotation);
  auto* bar = CharacterBarController::instance.get();
  const int point = bar ? bar->FindTheNearestChild_WithoutParent(&me) : -1;
  const bool toPanel = ItemMover::previousPosition.y <= kPanelPickY && bar && bar->standingPoint(point);
  const float up = bar ? bar->CharacterScalingUpFactor : originalScale.x;
  if (toPanel) {
    me.setLocalScale({up, up, 1});
    intoPanel(point);
    // A little pout on the way home, then the usual face.
    showFace(Sad);
    bm::Ref<CharacterManager> self(this);
    bm::tweens().delayedCall(&me, 1.2f, [self] {
      if (auto* c = self.get()) c->showFace(c->Normal);
    });
  } else {
    me.setParent(nullptr);
    me.setPosition(ItemMover::previousPosition);
    if (!stopRecursion) {
      stopRecursion = true;
      InteractedWith();
    }
    stopRecursion = false;
    me.setLocalScale({up, up, 1});
  }
  ItemMover::stop = false;
}

}  // namespace game
