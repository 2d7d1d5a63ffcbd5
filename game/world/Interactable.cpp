// Items: start state, sorting orders, the floor ordering pass, the drop rule, the fall to the
// ground and the reset.
#include "game/world/Interactable.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

namespace {

constexpr float kQueryRadius = 0.1f;
constexpr float kTakenPoint = 100.0f;  // distances within a room stay far below it

template <class T>
const T& randomElement(const std::vector<T>& v) {
  return v[static_cast<size_t>(bm::device().randomRange(0, static_cast<int>(v.size())))];
}

void playOwnAnimation(bm::SceneObject& o, const bm::AnimationClipPtr& clip) {
  if (!clip) return;
  if (auto* an = o.getComponent<bm::Animator>()) an->play(clip->name);
}

std::vector<bm::SpriteRenderer*> allSprites(const bm::SceneObject& o) {
  return o.getComponentsInChildren<bm::SpriteRenderer>(true);
}

}  // namespace

void Interactable::declareFields(bm::Fields<Interactable>& f) {
  f.field("arrayOfAreasToCollideWith", &Interactable::arrayOfAreasToCollideWith)
      .field("isAllowToDrag", &Interactable::isAllowToDrag)
      .field("isCheckDownwards", &Interactable::isCheckDownwards)
      .field("isAlreadyOnGround", &Interactable::isAlreadyOnGround)
      .field("isAllowToChangeAnimation", &Interactable::isAllowToChangeAnimation)
      .field("animationToTrigger", &Interactable::animationToTrigger)
      .field("isAllowToResetAnimationOnTouch", &Interactable::isAllowToResetAnimationOnTouch)
      .field("tappingSound", &Interactable::tappingSound);
  declarePlacingSounds(f);
  f.field("originalScale", &Interactable::originalScale)
      .field("originalPosition", &Interactable::originalPosition)
      .field("originalRotation", &Interactable::originalRotation)
      .field("ChildOfPAO", &Interactable::ChildOfPAO)
      .field("HasTwoChilds", &Interactable::HasTwoChilds)
      .field("setMySpriteOnReset", &Interactable::setMySpriteOnReset)
      .field("lastInteractedWithObject", &Interactable::lastInteractedWithObject)
      .field("deleteOnReset", &Interactable::deleteOnReset)
      .field("ObjectToTurnOnTap", &Interactable::ObjectToTurnOnTap)
      // A room remembers where each item was left: its place (the point, hand or floor it is
      // under) and how it came to rest there.
      .keepsPlace()
      .keep({"ChildOfPAO", "lastInteractedWithObject", "isAlreadyOnGround"})
      .method("InteractedWith", &Interactable::InteractedWith)
      .method("ResetMe", &Interactable::ResetMe)
      .method("ChangeMySortingOrderAccordingToWorld", &Interactable::ChangeMySortingOrderAccordingToWorld)
      .method("PlayLoopSound", &Interactable::PlayLoopSound)
      .method("StopLoopSound", &Interactable::StopLoopSound)
      .method("StartAction", &Interactable::StartAction)
      .method("EndAction", &Interactable::EndAction);
}

// ---------------------------------------------------------------------------------------------
// Start state

void Interactable::onCreate() {
  originalScale = obj().localScale();
  originalPosition = obj().localPosition();
  // The start place is this position in this parent: taken together, before anything
  // (a dispenser handing it out before its first frame) moves it elsewhere.
  initParent = obj().parent();
  obj().setLayer(bm::Layers::index("InteractableObject"));
}

void Interactable::onStart() {
  initChildOfPAO = ChildOfPAO;
  originalRotation = obj().localRotation();
  initAllowToDrag = isAllowToDrag;
  if (setMySpriteOnReset)
    if (auto* sr = ownSprite()) initSprite = sr->sprite;
  initSortingOrder = GetLowesetSortingOrder();
  screenHeightFromCenter = static_cast<float>(bm::screen().height()) / 2.0f;
  addLoopChannel(obj());
  if (isAlreadyOnGround) ChangeMySortingOrderAccordingToWorld();
}

bm::SpriteRenderer* Interactable::ownSprite() const { return getComponent<bm::SpriteRenderer>(); }

// ---------------------------------------------------------------------------------------------
// Sorting orders

int Interactable::GetLowesetSortingOrder() const {
  auto srs = allSprites(obj());
  if (srs.empty()) return 0;
  int low = INT_MAX;
  for (auto* sr : srs) low = std::min(low, sr->sortingOrder);
  return low;
}

int Interactable::GetHighestSortingOrder() const {
  auto srs = allSprites(obj());
  if (srs.empty()) return 0;
  int high = INT_MIN;
  for (auto* sr : srs) high = std::max(high, sr->sortingOrder);
  return high;
}

int Interactable::GetHighestSortingOrderTapping() const {
  auto srs = allSprites(obj());
  // Without a sprite the item can never win a pick.
  if (srs.empty()) return -100;
  int result = srs.front()->sortingOrder;
  for (auto* sr : srs) {
    if (sr->object()->getComponent<Interactable>()) continue;  // the item's own or a nested item's
    if (sr->color.a > 0 && sr->sortingOrder > result) result = sr->sortingOrder;
  }
  return result;
}

int Interactable::shiftOrders(int l, const std::string& layer) {
  auto srs = allSprites(obj());
  if (srs.empty()) return 0;
  int low = INT_MAX;  // once, before anything changes
  for (auto* sr : srs) low = std::min(low, sr->sortingOrder);
  int high = INT_MIN;
  for (auto* sr : srs) {
    sr->sortingLayerName = layer;
    sr->sortingOrder = l + sr->sortingOrder - low;
    high = std::max(high, sr->sortingOrder);
  }
  return high;
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer) {
  if (ItemMover::selectedItem.get() == object()) return;
  shiftOrders(l, sortingOrderLayer);
}

void Interactable::ChangeMySortingOrderAccordingToGround(int l, const std::string& sortingOrderLayer) {
  shiftOrders(l, sortingOrderLayer);
}

void Interactable::ChangeMySortingOrderAccordingToWorld() {
  bm::logDebug("here");
  bm::SceneObject* held = ItemMover::selectedItem.get();
  auto& phys = bm::physics();

  // The group: this item and every floor item touching it, transitively, then whatever
  // stands straight above it.
  std::vector<Interactable*> group{this};
  std::unordered_set<const bm::SceneObject*> inGroup{object()};
  for (size_t i = 0; i < group.size(); ++i) {
    auto* box = group[i]->getComponent<bm::BoxCollider2D>();
    if (!box) continue;
    for (bm::Collider* c : phys.overlapCollider(*box)) {
      bm::SceneObject* o = c->object();
      auto* it = o->getComponent<Interactable>();
      if (!it || it->ChildOfPAO || o == held) continue;
      if (inGroup.insert(o).second) group.push_back(it);
    }
  }
  for (const bm::RaycastHit& h : phys.raycastAll(obj().position().xy(), {0, 1})) {
    bm::SceneObject* o = h.collider->object();
    auto* it = o->getComponent<Interactable>();
    if (!it || o == held) continue;
    if (inGroup.insert(o).second) group.push_back(it);
  }

  // Back to front: highest first; among equal heights, the one found first.
  std::vector<std::pair<float, Interactable*>> byHeight;
  byHeight.reserve(group.size());
  for (auto* it : group) byHeight.emplace_back(it->obj().position().y, it);
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  int order = MainScript::instance ? MainScript::instance->minimumSortingOrderForScene : 0;
  for (auto& [y, it] : byHeight) {
    if (it->object() == held || it->ChildOfPAO) continue;
    const bool ordinary = !it->obj().compareTag("Character");
    const bool roomCharacter = it->isCharacterItem() && !it->isCharacterInBar();
    if (!ordinary && !roomCharacter) continue;
    // ChangeMySortingOrderAccordingToGround, then one above the item's highest order.
    order = it->shiftOrders(order, bm::kDefaultSortingLayer) + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds and events

void Interactable::PlayLoopSound() { playRandomOnLoopChannel(); }
void Interactable::StopLoopSound() { stopLoopChannel(); }

void Interactable::StartAction() { OnTouchDown.raise(); }
void Interactable::EndAction() { OnTouchEnded.raise(); }

void Interactable::PlayARandomPlaceOrItemSound(const std::vector<bm::AudioClipPtr>& PODSounds, bool isLoop,
                                                bm::AudioSource* mySource) {
  if (!PODSounds.empty()) {
    const bm::AudioClipPtr& clip = randomElement(PODSounds);
    if (isLoop) {
      if (mySource) {
        mySource->clip = clip;
        mySource->play();
      }
    } else {
      playEffect(clip);
    }
  } else if (!arrayOfObjectPlacedSounds.empty()) {
    if (isLoopType)
      PlayLoopSound();
    else
      playEffect(randomElement(arrayOfObjectPlacedSounds));
  }
}

// ---------------------------------------------------------------------------------------------
// Placement helpers

int Interactable::FindNearestAvailableChildPointInArea(int Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= arrayOfAreasToCollideWith.size()) return -1;
  auto* col = arrayOfAreasToCollideWith[static_cast<size_t>(Index)].get();
  auto* P = col ? col->getComponent<PlacingObjectData>() : nullptr;
  if (!P || P->arrayOfPoints.empty()) return -1;

  const bm::Vec3 me = obj().position();
  std::vector<float> d(P->arrayOfPoints.size());
  for (size_t i = 0; i < d.size(); ++i) {
    bm::SceneObject* p = P->point(i);
    if (!p)
      d[i] = kTakenPoint;  // a point that is gone takes nothing
    else if (p->childCount() == 0)
      d[i] = bm::Vec3::distance(me, p->position());
    else
      d[i] = obj().parent() == p ? -1.0f : kTakenPoint;
  }
  int result = d[0] == kTakenPoint ? -1 : 0;
  float best = d[0];
  for (size_t i = 1; i < d.size(); ++i)
    if (d[i] < best) {
      best = d[i];
      result = static_cast<int>(i);
    }
  return result;
}

void Interactable::seatMyAreas() {
  for (auto* area : obj().getComponentsInChildren<PlacingObjectData>(false)) {
    bm::Collider* c = area->myCollider2D ? area->myCollider2D.get() : area->getComponent<bm::Collider>();
    if (c) c->setEnabled(true);
  }
}

void Interactable::refitBoxCollider() {
  if (auto* box = getComponent<bm::BoxCollider2D>()) {
    const bool trigger = box->isTrigger;
    obj().removeComponent(box);
    auto* fresh = obj().addComponent<bm::BoxCollider2D>();
    if (trigger) fresh->setTrigger(true);
  }
}

void Interactable::playAreaAnimation(PlacingObjectData& P) {
  if (P.UseAnimattorOfParent) {
    if (auto* parent = P.MyParent.get()) {
      if (P.clipToPlay) parent->play(P.clipToPlay->name);
      if (auto* it = parent->getComponent<Interactable>()) it->isAllowToChangeAnimation = false;
    }
    P.ForOnceTimeCalling = false;
  } else {
    playOwnAnimation(obj(), P.clipToPlay);
  }
  lastInteractedWithObject = P.object();
}

void Interactable::placeOnPoint(PlacingObjectData& P, int pointIndex, bool fromAbove) {
  bm::SceneObject& me = obj();
  bm::SceneObject* p = P.point(static_cast<size_t>(pointIndex));
  if (!p) return;  // FindNearestAvailableChildPointInArea never picks a missing point

  PlayARandomPlaceOrItemSound(P.arrayOfObjectPlacedSounds, P.isLoopType, P.myAudioSource.get());
  me.setParent(p);
  ChildOfPAO = true;
  me.setLocalScale(originalScale);
  me.setLocalRotation(originalRotation);
  if (!P.SetMeAfterPlacing) ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), bm::kDefaultSortingLayer);
  seatMyAreas();

  bm::Ref<Interactable> self(this);
  bm::Ref<PlacingObjectData> area(&P);
  bm::ObjectRef pointRef(p);
  auto landed = [self, area, pointRef, fromAbove] {
    auto* it = self.get();
    auto* a = area.get();
    if (it && a && a->SetMeAfterPlacing)
      it->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
    if (it) it->comingToRest_ = false;
    if (fromAbove) ItemMover::stop = false;
    if (a) a->PlayObjectPlacedEvent(pointRef.get());
    ItemMover::stop = false;
  };
  comingToRest_ = true;
  auto& tw = bm::tweens();
  // Onto the point in its own frame, so a point that moves meanwhile (a hand as its pose
  // changes) still gets the item exactly on it.
  tw.moveLocal(&me, {0, 0, 0}, 0.25f).onComplete(landed);

  if (P.isTouchedObjectReset) {
    if (fromAbove) bm::logDebug("Check 2");
    tw.scale(&me, {0, 0, 0}, 0.25f).onComplete([self] {
      if (auto* it = self.get()) it->ResetMe();
    });
    if (!fromAbove) return;  // lastInteractedWithObject stays as it was
  }
  if (P.clipToPlay) {
    playAreaAnimation(P);
    return;
  }
  if (!fromAbove && animationToTrigger && P.isActiveAndEnabled() && isAllowToChangeAnimation) {
    // The placing animation takes over: the move stops where it is and the item sits on p.
    tw.pause(&me);
    me.setLocalPosition({0, 0, 0});
    comingToRest_ = false;
    ItemMover::stop = false;
    if (auto* an = P.getComponent<bm::Animator>()) an->play(animationToTrigger->name);
    if (auto* it = P.getComponent<Interactable>()) it->isAllowToChangeAnimation = false;
  }
  lastInteractedWithObject = P.object();
}

// ---------------------------------------------------------------------------------------------
// The drop rule

// The area step, the same right where the item was let go and straight below it: every
// listing of the area in arrayOfAreasToCollideWith offers it the item, in list order. An
// area without points takes it as it is; one with points on its nearest free point. False
// when the area took nothing (all its points taken), and the search goes on.
bool Interactable::offerToArea(bm::Collider& c, PlacingObjectData& P, bool below) {
  for (size_t k = 0; k < arrayOfAreasToCollideWith.size(); ++k) {
    if (arrayOfAreasToCollideWith[k].get() != &c) continue;
    bm::logDebug(below ? "We raycasted and get an area with points or nor.." : "Object is dragged inside an area");
    if (P.arrayOfPoints.empty()) {
      seatInArea(P, below);
      return true;
    }
    ItemMover::stop = true;
    const int i = FindNearestAvailableChildPointInArea(static_cast<int>(k));
    if (i == -1) continue;
    placeOnPoint(P, i, below);
    return true;
  }
  return false;
}

void Interactable::seatInArea(PlacingObjectData& P, bool below) {
  bm::SceneObject& me = obj();
  me.setParent(P.object());
  me.setLocalScale(originalScale);
  if (below) {
    // It slides down onto the area and counts as placed once there.
    ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), bm::kDefaultSortingLayer);
    seatMyAreas();
    bm::Ref<Interactable> self(this);
    bm::ObjectRef areaRef(P.object());
    const bm::Vec3 to{me.position().x, P.obj().position().y, 0};
    bm::tweens().move(&me, to, 0.5f).onComplete([self, areaRef] {
      // Only if it is still there: a drop rule run again meanwhile may have moved it on.
      if (auto* it = self.get(); it && areaRef.get() && it->obj().parent() == areaRef.get()) it->ChildOfPAO = true;
    });
  } else {
    ChildOfPAO = true;
    seatMyAreas();
    ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), bm::kDefaultSortingLayer);
  }
  playOwnAnimation(me, animationToTrigger);
  ItemMover::stop = false;
  lastInteractedWithObject = P.object();
}

namespace {
// The live placing area on a collider's object, or nullptr.
PlacingObjectData* liveArea(bm::Collider& c) {
  auto* P = c.getComponent<PlacingObjectData>();
  return P && P->isActiveAndEnabled() ? P : nullptr;
}
}  // namespace

void Interactable::InteractedWith() {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();

  // Phase 1: an area listed by this item right where it was let go; else the floor here.
  bm::SceneObject* groundHere = nullptr;
  for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), kQueryRadius)) {
    if (auto* P = liveArea(*c)) {
      if (offerToArea(*c, *P, false)) return;
    } else if (c->object()->compareTag("Ground")) {
      groundHere = c->object();
      bm::logDebug("Ground here");
    }
  }

  // Phase 2: nothing took it here.
  if (!isCheckDownwards) {
    bm::logDebug("Ground here1");
    DetectNearestGround(false);
    return;
  }
  // From here on it ends on the floor, out of any area it sat in before (the drop rule is
  // also run again on things no finger lifted: a shovel done digging, a bag done sowing).
  if (groundHere) {
    bm::logDebug("Ground here2");
    seatMyAreas();
    me.setParent(groundHere->parent());
    ChildOfPAO = false;
    stoodAt_ = me.position();
    stood_ = true;
    ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
    return;
  }

  // Phase 3: look straight down, the same way.
  bm::SceneObject* groundBelow = nullptr;
  for (const bm::RaycastHit& h : phys.raycastAll(me.position().xy(), {0, -1})) {
    bm::Collider* c = h.collider;
    if (auto* P = liveArea(*c)) {
      if (offerToArea(*c, *P, true)) return;
    } else if (c->object()->compareTag("Ground")) {
      bm::logDebug("Ground here3");
      seatMyAreas();
      groundBelow = c->object();
    }
  }
  if (!groundBelow) {
    ResetMe();
    return;
  }
  me.setParent(groundBelow->parent());
  ChildOfPAO = false;
  DetectNearestGround(false);
  bm::logDebug("Ground here4");
}

// ---------------------------------------------------------------------------------------------
// The fall and the reset

void Interactable::DetectNearestGround(bool onGround) {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();
  if (onGround) {
    bm::logDebug("over Ground");
    for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), kQueryRadius))
      if (c->object()->compareTag("Ground")) {
        stoodAt_ = me.position();
        stood_ = true;
        ChangeMySortingOrderAccordingToWorld();
        ItemMover::stop = false;
        return;
      }
    DetectNearestGround(false);
    return;
  }

  bm::logDebug("Raycasting Ground");
  bm::SceneObject* ground = nearestGroundBelow();
  if (!ground) {
    // Nothing to land on: rather than hang in the air with the hand locked, go home.
    ResetMe();
    return;
  }
  bm::Ref<Interactable> self(this);
  comingToRest_ = true;
  bm::tweens().moveY(&me, ground->position().y, 0.5f).onComplete([self] {
    ItemMover::stop = false;
    if (auto* it = self.get()) {
      it->comingToRest_ = false;
      it->ChangeMySortingOrderAccordingToWorld();
    }
  });
}

void Interactable::onDestroy() {
  // Its landing will never complete (no callback runs for a destroyed object), and the
  // landing is what frees the hand.
  if (comingToRest_) ItemMover::stop = false;
}

bm::SceneObject* Interactable::nearestGroundBelow() const {
  const bm::Vec3 at = obj().position();
  float best = kTakenPoint;
  bm::SceneObject* ground = nullptr;
  for (const bm::RaycastHit& h : bm::physics().raycastAll(at.xy(), {0, -1})) {
    bm::SceneObject* o = h.collider->object();
    if (!o->compareTag("Ground")) continue;
    const float d = bm::Vec3::distance(at, o->position());
    if (d < best) {
      best = d;
      ground = o;
    }
  }
  return ground;
}

namespace {
// Whether the area `home` belongs to (home is one of its points, or the area itself) is shut
// away by its container now.
bool shutAwayAt(const bm::SceneObject* home) {
  if (!home) return false;
  if (auto* P = home->getComponent<PlacingObjectData>()) return P->shutAway;
  const bm::SceneObject* area = home->parent();
  auto* P = area ? area->getComponent<PlacingObjectData>() : nullptr;
  return P && P->shutAway;
}
}  // namespace

void Interactable::ResetMe() {
  bm::SceneObject& me = obj();
  if (deleteOnReset) {
    me.world().destroy(&me);
    ItemMover::stop = false;
    return;
  }
  bm::SceneObject* home = initParent.get();
  const bool taken = initChildOfPAO && home && home->childCount() > 0;

  me.setParent(home, false);
  me.setLocalScale(originalScale);
  me.setLocalPosition(originalPosition);
  me.setRotation(originalRotation);
  // Its areas were switched off when it was picked; a drop that ends in a reset never
  // seated them, and an item at its start takes items again.
  seatMyAreas();

  // Nested items come home too. Collected first: their resets move them around the tree.
  std::vector<bm::Ref<Interactable>> nested;
  for (auto* it : me.getComponentsInChildren<Interactable>(false))
    if (it != this) nested.emplace_back(it);
  for (auto& r : nested)
    if (auto* it = r.get()) it->ResetMe();

  // Home in a shut cupboard or cell, it is locked there as what lay there when it shut.
  isAllowToDrag = initAllowToDrag && !shutAwayAt(home);
  ChildOfPAO = initChildOfPAO;
  for (auto& c : me.components())
    if (auto* extra = dynamic_cast<ResetsWithItem*>(c.get()); extra && !c->isRemoved()) extra->resetWithItem();
  if (setMySpriteOnReset)
    if (auto* sr = ownSprite()) sr->sprite = initSprite;
  if (auto* col = getComponent<bm::Collider>()) col->setEnabled(true);
  if (isClothItem()) refitBoxCollider();

  if (taken) {
    me.setParent(nullptr);
    ChildOfPAO = false;
    isAllowToDrag = true;
    if (!reDropping_) {
      // Its start place is occupied: drop it again from there, as if let go by the hand.
      reDropping_ = true;
      InteractedWith();
      reDropping_ = false;
    } else {
      // Reached again from inside that drop: nowhere to go, so it stays at its start, loose,
      // and is drawn where it rests again (not above everything on the drag layer).
      ChangeMySortingOrderAccordingToPlace(initSortingOrder, bm::kDefaultSortingLayer);
    }
  } else if (isAlreadyOnGround) {
    ChangeMySortingOrderAccordingToWorld();
  } else {
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, bm::kDefaultSortingLayer);
  }
  ItemMover::stop = false;
}

}  // namespace game
