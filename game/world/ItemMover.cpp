// The hand: pick, carry and drop.
#include "game/world/ItemMover.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/PlacingObjectData.h"

namespace game {

void ItemMover::declareFields(bm::Fields<ItemMover>& f) {
  f.field("leftStop", &ItemMover::leftStop)
      .field("rightStop", &ItemMover::rightStop)
      .field("interactableLayer", &ItemMover::interactableLayer)
      .field("isScalingEffectUse", &ItemMover::isScalingEffectUse)
      .field("TopYLimit", &ItemMover::TopYLimit)
      .field("BottomYLimit", &ItemMover::BottomYLimit)
      .field("minScaling", &ItemMover::minScaling)
      .field("maxScaling", &ItemMover::maxScaling);
}

void ItemMover::onCreate() { instance = this; }

void ItemMover::onEnable() {
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) { OnTouchBegin(p); });
  movedToken_ = MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); });
  endedToken_ = MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); });
}

void ItemMover::onDisable() {
  MainScript::OnMouseDown.unsubscribe(downToken_);
  MainScript::OnMouseMoved.unsubscribe(movedToken_);
  MainScript::OnMouseEnded.unsubscribe(endedToken_);
}

void ItemMover::onStart() {
  myCamera = bm::Camera::main();
  screenMaxHeight = MainScript::maxHeightFromCenter;
}

void ItemMover::onDestroy() {
  // The room is going (a scene change): an item in the hand or one still sliding into place
  // goes with it and will never come to rest, so nothing is left to clear the locks. Only a
  // held item that lives on (kept across scenes) keeps them.
  bm::SceneObject* held = selectedItem.get();
  if (held && !held->isDestroying()) return;
  selectedItem.reset();
  stop = false;
  CameraController::stop = false;
}

bm::Camera* ItemMover::camera() {
  // A pick that comes before this controller's start (a dispenser handing out an item in the
  // first frame) still needs a camera.
  if (!myCamera) myCamera = bm::Camera::main();
  return myCamera.get();
}

void ItemMover::OnTouchBegin(bm::Vec3 mosPos) {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame || selectedItem) return;
  bm::Camera* cam = camera();
  if (!cam) return;
  location = cam->screenToWorld(mosPos);
  location.z = 0;
  if (stop) return;

  const auto cols = bm::physics().overlapCircleAll(location.xy(), 0.1f, interactableLayer);
  if (cols.empty()) return;
  int best = -100;
  Interactable* chosen = nullptr;
  for (bm::Collider* c : cols) {
    auto* it = c->object()->getComponent<Interactable>();
    if (!it || !it->isAllowToDrag) continue;
    const int priority = it->GetHighestSortingOrderTapping();
    if (priority > best) {  // ties keep the earlier collider
      best = priority;
      chosen = it;
    }
  }
  if (!chosen) return;
  bm::SceneObject* C = chosen->object();
  Interactable& I = *chosen;

  auto* anim = C->getComponent<bm::Animator>();
  const bm::AnimationClipPtr firstClip = anim && !anim->clips.empty() ? anim->clips.front() : nullptr;
  if (I.isCharacterItem() && firstClip) I.SetMyAnimationName(firstClip);
  if (C->compareTag("Character")) {
    const auto* voices = I.characterVoices();
    if (voices && voices->size() >= 3) playEffect((*voices)[static_cast<size_t>(bm::device().randomRange(0, 3))]);
  } else if (I.tappingSound) {
    playEffect(I.tappingSound);
  }

  CameraController::stop = true;
  stop = true;
  selectedItem = C;
  picked_ = C;
  holding_ = true;
  C->setParent(nullptr);
  C->setLocalScale(I.originalScale);
  C->setLocalRotation(I.originalRotation);
  if (I.ObjectToTurnOnTap) I.ObjectToTurnOnTap->setActive(true);
  previousPosition = C->position();
  I.StartAction();
  I.ChildOfPAO = false;
  if (I.isClothItem()) {
    if (auto* sr = C->getComponent<bm::SpriteRenderer>()) sr->sprite = I.unfoldedSprite();
    if (auto* box = C->getComponent<bm::BoxCollider2D>()) {
      C->removeComponent(box);
      C->addComponent<bm::BoxCollider2D>();
    }
  }
  for (auto* sr : C->getComponentsInChildren<bm::SpriteRenderer>(false)) sr->sortingLayerName = "Drag_Layer";

  const bm::Vec2 p = bm::input().pointerPosition();
  offset = C->position() - cam->screenToWorld({p.x, p.y, 0});

  // Areas the item carries must not catch anything (itself included) while it moves.
  for (auto* area : C->getComponentsInChildren<PlacingObjectData>(true))
    if (auto* col = area->myCollider2D.get()) col->setEnabled(false);

  if (I.isAllowToChangeAnimation && firstClip) anim->play(firstClip->name);
  I.StopLoopSound();
}

void ItemMover::OnTouchMoved() {
  bm::SceneObject* item = selectedItem.get();
  if (!item || letGo_) return;
  bm::Camera* cam = camera();
  if (!cam) return;
  const bm::Vec2 p = bm::input().pointerPosition();
  curScreenPoint = {p.x, p.y, 0};
  curPosition = cam->screenToWorld(curScreenPoint) + offset;
  const float camY = cam->obj().position().y;
  curPosition.y = bm::clampHighWins(curPosition.y, camY - screenMaxHeight, camY + screenMaxHeight);
  // A room without one of its stops is open on that side.
  const float left = leftStop ? leftStop->position().x : -INFINITY;
  const float right = rightStop ? rightStop->position().x : INFINITY;
  curPosition.x = bm::clampHighWins(curPosition.x, left, right);
  item->setPosition(curPosition);
  if (isScalingEffectUse) ChangeMyScaleAccordingToWorld(item);
}

void ItemMover::ChangeMyScaleAccordingToWorld(bm::SceneObject* objectToScale) {
  if (!isScalingEffectUse || !objectToScale) return;
  const float y = objectToScale->position().y;
  // TopYLimit cancels out; a zero divisor would make the scale NaN, so it means "no depth".
  float t = BottomYLimit != 0 ? ((TopYLimit + y) - TopYLimit) / BottomYLimit : 0.0f;
  t = bm::clamp01(t);
  const float s = minScaling + (maxScaling - minScaling) * t;
  objectToScale->setLocalScale({s, s, s});
}

void ItemMover::OnTouchEnded() {
  if (selectedItem) letGo_ = true;
  bm::startRoutine(this, drop());
}

bm::Routine ItemMover::drop() {
  co_await bm::wait(0.05f);
  if (bm::SceneObject* item = selectedItem.get()) {
    Interactable* I = item->getComponent<Interactable>();
    selectedItem.reset();
    if (I) {
      I->EndAction();
      I->InteractedWith();
      if (I->ObjectToTurnOnTap) I->ObjectToTurnOnTap->setActive(false);
    } else {
      stop = false;  // nothing left to come to rest
    }
  } else if (holding_ && !picked_) {
    // The item in the hand was destroyed before it could be let go: nothing will come to
    // rest. (An item taken out of the hand alive, as the character panel does, is not
    // this case: whoever took it frees the hand.)
    stop = false;
  }
  picked_.reset();
  holding_ = false;
  letGo_ = false;
  CameraController::stop = false;
}

}  // namespace game
