// Clothes: dressing a character, places in the wardrobe, the floor, and the fall.
#include "game/characters/ClothAttacherObjects.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/characters/CharacterManager.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

namespace {

// An index outside the list, -1 included, gives nullptr instead of a read past the end, and
// callers then keep the picture already shown. With three pictures, index 3 gives nullptr.
bm::Sprite pictureAt(const std::vector<bm::Sprite>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : nullptr;
}

bool validIndex(const std::vector<bm::ObjectRef>& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); }
}  // namespace

void ClothAttacherObjects::declareFields(bm::Fields<ClothAttacherObjects>& f) {
  f.inherit<Interactable>();
  f.field("myFoldedArea", &ClothAttacherObjects::myFoldedArea)
      .field("arrayOfFoldedTextures", &ClothAttacherObjects::arrayOfFoldedTextures)
      .field("arrayofUnFoldedTexture", &ClothAttacherObjects::arrayofUnFoldedTexture)
      .field("currentIndexHolding", &ClothAttacherObjects::currentIndexHolding)
      .field("targetObjectTag", &ClothAttacherObjects::targetObjectTag)
      .method("GoToGround", &ClothAttacherObjects::GoToGround);
}

void ClothAttacherObjects::onStart() {
  // The base start runs first. showFolded copes with mySprite still being empty by looking the
  // renderer up itself, so it also works before this point.
  Interactable::onStart();
  mySprite = getComponent<bm::SpriteRenderer>();
}

bm::Sprite ClothAttacherObjects::unfoldedSprite() const {
  if (auto s = pictureAt(arrayofUnFoldedTexture, currentIndexHolding)) return s;
  auto* sr = getComponent<bm::SpriteRenderer>();
  return sr ? sr->sprite : nullptr;  // no picture for it: keep the one it shows
}

// Turns the cloth to its folded picture for the variant it holds now, so currentIndexHolding must
// be final before the call. The collider is refitted after the picture changes, so that it follows
// the new one.
void ClothAttacherObjects::showFolded() {
  if (auto* sr = mySprite ? mySprite.get() : getComponent<bm::SpriteRenderer>())
    if (auto s = pictureAt(arrayOfFoldedTextures, currentIndexHolding)) sr->sprite = s;
  refitBoxCollider();
}

bool ClothAttacherObjects::isFoldingPlace(const bm::Collider* entry) const {
  for (auto& c : myFoldedArea)
    if (c.get() == entry) return true;
  return false;
}

void ClothAttacherObjects::hideFirstChild() {
  if (obj().childCount() > 0) obj().child(0)->setActive(false);
}

// The clip plays either on the animator of the area's parent or on the cloth's own. In the parent
// case ForOnceTimeCalling is cleared even if that parent is gone; without a clip nothing is
// touched.
void ClothAttacherObjects::playClip(PlacingObjectData& P) {
  if (!P.clipToPlay) return;
  if (P.UseAnimattorOfParent) {
    if (auto* parent = P.MyParent.get()) parent->play(P.clipToPlay->name);
    P.ForOnceTimeCalling = false;
  } else if (auto* an = getComponent<bm::Animator>()) {
    an->play(P.clipToPlay->name);
  }
}

// ---------------------------------------------------------------------------------------------
// The drop rule

void ClothAttacherObjects::InteractedWith() {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();
  auto* sr = getComponent<bm::SpriteRenderer>();
  // The reach is a quarter of the drawn width: a cloth 2 units wide looks 0.5 around its centre.
  // Without a renderer it is 0, so just the centre point counts.
  const float radius = 0.25f * (sr ? sr->bounds().size().x : 0.0f);

  // The first collider that accepts the cloth ends the drop, so the order of this list decides
  // between a character, a place and the floor. A refusal moves on to the next collider.
  for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), radius)) {
    bm::SceneObject* o = c->object();
    if (!targetObjectTag.empty() && o->compareTag(targetObjectTag)) {
      auto* ch = o->getComponent<CharacterManager>();
      if (!ch || !ch->willChangeDress || ch->isInCharacterBar) continue;
      // Only a variant both sides know can change hands.
      const bool dress = isDress();
      const bool shoes = !dress && me.compareTag("Shoes");
      // Both numbers are checked because after the swap each side uses the other's index. A
      // character whose number is still -1 is therefore passed over, having no variant to give
      // back.
      if (dress && !(validIndex(ch->arrayOfDress, currentIndexHolding) && validIndex(ch->arrayOfDress, ch->currentDressNumber)))
        continue;
      if (shoes && !(validIndex(ch->arrayOfShoes, currentIndexHolding) && validIndex(ch->arrayOfShoes, ch->currentShoesNumber)))
        continue;
      bm::logDebug("Changing Clothes");
      if (dress) {
        // If the character wears 2 and the cloth holds 0, the character now has 0 and the cloth 2.
        // The swap must come before ChangeMyDressTo and showFolded, since both work from the new
        // numbers.
        std::swap(ch->currentDressNumber, currentIndexHolding);
        ch->ChangeMyDressTo(ch->currentDressNumber);
      } else if (shoes) {
        bm::logDebug("changing shoes");
        std::swap(ch->currentShoesNumber, currentIndexHolding);
        ch->ChangeMyShoesTo(ch->currentShoesNumber);
      }
      showFolded();
      hideFirstChild();
      // Passing false skips the test for floor close by and starts the fall at once; the drag lock
      // is lifted when the fall ends.
      DetectNearestGround(false);
      return;
    }
    if (auto* P = c->getComponent<PlacingObjectData>()) {
      for (size_t k = 0; k < arrayOfAreasToCollideWith.size(); ++k) {
        const bm::Collider* entry = arrayOfAreasToCollideWith[k].get();
        // An area takes the cloth just when its collider is in the cloth's own list. The position
        // k in that list is also what the search for a free point expects.
        if (entry != c) continue;
        bm::logDebug("Object is dragged inside an area");
        // An area without points holds the cloth directly as its child. There is no glide to wait
        // for, so the lock is lifted right here.
        if (P->arrayOfPoints.empty()) {
          me.setParent(P->object());
          me.setLocalScale(originalScale);
          if (isFoldingPlace(entry)) showFolded();
          ChangeMySortingOrderAccordingToPlace(P->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
          ChildOfPAO = true;
          ItemMover::stop = false;
          return;
        }
        const int i = FindNearestAvailableChildPointInArea(static_cast<int>(k));
        // No point is free, so a full area does not end the search: later colliders, and then the
        // ray below, may still take the cloth.
        if (i == -1) continue;
        placeOnPoint(*P, entry, i);
        return;
      }
      continue;
    }
    if (o->compareTag("Ground")) {
      bm::logDebug("Ground Detected");
      showFolded();
      hideFirstChild();
      ChangeMySortingOrderAccordingToWorld();
      ItemMover::stop = false;
      return;
    }
  }

  // Nothing within reach took the cloth, so the same choice is made again for what lies straight
  // below its centre.
  const auto hits = phys.raycastAll(me.position().xy(), {0, -1});
  bm::logDebug("Raycast " + std::to_string(hits.size()));
  for (const bm::RaycastHit& h : hits) bm::logDebug("Overlap " + h.collider->object()->name());
  for (const bm::RaycastHit& h : hits) {
    bm::Collider* c = h.collider;
    if (auto* P = c->getComponent<PlacingObjectData>()) {
      for (size_t k = 0; k < arrayOfAreasToCollideWith.size(); ++k) {
        const bm::Collider* entry = arrayOfAreasToCollideWith[k].get();
        if (entry != c) continue;
        bm::logDebug("We raycasted and get an area with points or nor..");
        // The tween outlives this call, so it keeps a handle that turns empty if the cloth is
        // destroyed. The lock is lifted outside that check, or dragging would stay blocked.
        bm::Ref<ClothAttacherObjects> self(this);
        if (!P->arrayOfPoints.empty()) {
          const int i = FindNearestAvailableChildPointInArea(static_cast<int>(k));
          if (i == -1) continue;
          bm::SceneObject* p = P->point(static_cast<size_t>(i));
          if (!p) continue;
          me.setParent(p);
          me.setLocalScale(originalScale);
          if (isFoldingPlace(entry)) showFolded();
          ChangeMySortingOrderAccordingToPlace(P->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
          bm::tweens().moveLocal(&me, {0, 0, 0}, 0.25f).onComplete([self] {
            if (auto* it = self.get()) it->ChildOfPAO = true;
            ItemMover::stop = false;
          });
          playClip(*P);
          return;
        }
        me.setParent(P->object());
        me.setLocalScale(originalScale);
        if (isFoldingPlace(entry)) showFolded();
        ChangeMySortingOrderAccordingToPlace(P->getSortingOrderToPlace(), bm::kDefaultSortingLayer);
        ChildOfPAO = true;
        // Without points the cloth drops to the area's height and keeps its x: from (3, 5) over an
        // area at y 1 it ends at (3, 1). It already counts as placed during the move, but the lock
        // waits for the end.
        bm::tweens()
            .move(&me, {me.position().x, c->object()->position().y, 0}, 0.5f)
            .onComplete([] { ItemMover::stop = false; });
        return;
      }
      continue;
    }
    if (c->object()->compareTag("Ground")) {
      // The hit just tells that there is floor below; the fall looks up its landing height itself.
      DetectNearestGround(false);
      return;
    }
  }
  // Reached when the ray met nothing, or when no hit would take the cloth.
  ResetMe();
}

void ClothAttacherObjects::placeOnPoint(PlacingObjectData& P, const bm::Collider* entry, int pointIndex) {
  bm::SceneObject& me = obj();
  bm::SceneObject* p = P.point(static_cast<size_t>(pointIndex));
  if (!p) return;
  PlayARandomPlaceOrItemSound(P.arrayOfObjectPlacedSounds, P.isLoopType, P.myAudioSource.get());
  me.setParent(p);
  me.setLocalScale(originalScale);
  if (isFoldingPlace(entry)) showFolded();
  ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), bm::kDefaultSortingLayer);
  bm::Ref<ClothAttacherObjects> self(this);
  // The lock is held for the quarter second of the glide, and ChildOfPAO is set on arrival.
  ItemMover::stop = true;
  bm::tweens().moveLocal(&me, {0, 0, 0}, 0.25f).onComplete([self] {
    if (auto* it = self.get()) it->ChildOfPAO = true;
    ItemMover::stop = false;
  });
  // Such an area gives the cloth back: it shrinks to nothing while gliding in, is detached and
  // moved to its original position at zero size, so the jump is not seen, then grows back over one
  // second.
  if (P.isTouchedObjectReset) {
    bm::tweens().scale(&me, {0, 0, 0}, 0.25f).onComplete([self] {
      auto* it = self.get();
      if (!it) return;
      bm::SceneObject& o = it->obj();
      o.setParent(nullptr);
      o.setPosition(it->originalPosition);
      bm::tweens().scale(&o, it->originalScale, 1.0f);
    });
  }
  playClip(P);
}

// ---------------------------------------------------------------------------------------------
// Falling

void ClothAttacherObjects::DetectNearestGround(bool onGround) {
  bm::SceneObject& me = obj();
  auto& phys = bm::physics();
  // With true, floor within 0.1 of the centre lets the cloth lie where it is. Otherwise the method
  // calls itself once with false, a branch that does not recurse again.
  if (onGround) {
    for (bm::Collider* c : phys.overlapCircleAll(me.position().xy(), 0.1f))
      if (c->object()->compareTag("Ground")) {
        showFolded();
        ChangeMySortingOrderAccordingToWorld();
        ItemMover::stop = false;
        return;
      }
    DetectNearestGround(false);
    return;
  }
  bm::SceneObject* ground = nearestGroundBelow();
  showFolded();
  if (!ground) {
    // No floor below (a character standing lower than every floor strip): rather than hang
    // in the air, the cloth goes back to its place in the wardrobe.
    ResetMe();
    return;
  }
  bm::Ref<ClothAttacherObjects> self(this);
  // Just y changes. The world ordering is applied on landing, so the cloth keeps its current order
  // while falling.
  bm::tweens().moveY(&me, ground->position().y, 0.5f).onComplete([self] {
    if (auto* it = self.get()) it->ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
  });
}

// Unlike DetectNearestGround, this takes the closest floor object in any direction, measured to
// its position: one 3 units above wins over one 4 below. It leaves the drag lock alone.
void ClothAttacherObjects::GoToGround() {
  bm::logDebug("ground");
  bm::SceneObject& me = obj();
  bm::SceneObject* nearest = nullptr;
  float best = 0;
  for (bm::SceneObject* g : me.world().findAllWithTag("Ground")) {
    const float d = bm::Vec3::distance(me.position(), g->position());
    if (!nearest || d < best) {
      best = d;
      nearest = g;
    }
  }
  showFolded();
  hideFirstChild();
  // With no floor in the world the cloth stays in place, already folded.
  if (!nearest) return;
  bm::Ref<ClothAttacherObjects> self(this);
  bm::tweens().moveY(&me, nearest->position().y, 0.5f).onComplete([self] {
    if (auto* it = self.get()) it->ChangeMySortingOrderAccordingToWorld();
  });
}

}  // namespace game
