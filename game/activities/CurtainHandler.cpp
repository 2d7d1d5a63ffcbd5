// CurtainHandler: two animation states, the locks on the places behind, and its taps.
#include "game/activities/CurtainHandler.h"

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/ItemMover.h"

namespace game {

namespace {
void playEffect(const bm::AudioClipPtr& clip) {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

bm::Bounds boundsOf(bm::SceneObject* o, bool colliderBased) {
  if (!o) return {};
  if (colliderBased) {
    if (auto* c = o->getComponent<bm::Collider>()) return c->bounds();
  } else if (auto* sr = o->getComponent<bm::SpriteRenderer>()) {
    return sr->bounds();
  }
  return bm::Bounds{o->position(), {}};
}
}  // namespace

void CurtainHandler::declareFields(bm::Fields<CurtainHandler>& f) {
  f.field("arrayOfAreaUnderConsidration", &CurtainHandler::arrayOfAreaUnderConsidration)
      .field("isToHideAlsoWhenClosed", &CurtainHandler::isToHideAlsoWhenClosed)
      .field("isWorkingIndependently", &CurtainHandler::isWorkingIndependently)
      .field("CurtainObject", &CurtainHandler::CurtainObject)
      .field("isColliderBased", &CurtainHandler::isColliderBased)
      .field("OpenClip", &CurtainHandler::OpenClip)
      .field("CloseClip", &CurtainHandler::CloseClip)
      .field("openingSound", &CurtainHandler::openingSound)
      .field("closingSound", &CurtainHandler::closingSound)
      .method("OpenTheLocker", &CurtainHandler::OpenTheLocker)
      .method("CloseTheLocker", &CurtainHandler::CloseTheLocker)
      .method("LockObjects", &CurtainHandler::LockObjects)
      .kept("currentState", &CurtainHandler::currentState)
      .afterRestore(&CurtainHandler::showKeptState);
}

void CurtainHandler::showKeptState() {
  // Drawn open as it was left, or shut with what it hides locked (the record may hold the
  // locks of a moment in between).
  if (currentState == curtainState::open) {
    playState(OpenClip);
    UnlockObjects();
  } else {
    LockObjects();
  }
}

void CurtainHandler::onEnable() {
  if (!isWorkingIndependently) return;
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) { OnTouchBegin(p); });
  endedToken_ = MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); });
}

void CurtainHandler::onDisable() {
  MainScript::OnMouseDown.unsubscribe(downToken_);
  MainScript::OnMouseEnded.unsubscribe(endedToken_);
  if (locks_.raisedDragLock) locks_.release();
}

void CurtainHandler::onStart() {
  isfirst = false;
  LockObjects();
  bm::SceneObject* c = CurtainObject.get();
  openStateBound = boundsOf(c, isColliderBased);
  if (c) c->setLocalScale({1, 1, 1});
  closeStateBound = boundsOf(c, isColliderBased);
  if (auto* a = getComponent<bm::Animator>()) a->setEnabled(true);
  currentState = curtainState::close;
  CloseTheLocker();
}

void CurtainHandler::CurrentState(curtainState s) {
  currentState = s;
  if (s == curtainState::close) CloseTheLocker();
  else OpenTheLocker();
}

void CurtainHandler::playState(const bm::AnimationClipPtr& clip) {
  bm::SceneObject* c = CurtainObject.get();
  auto* a = c ? c->getComponent<bm::Animator>() : nullptr;
  if (a && clip) a->play(clip->name);
}

void CurtainHandler::OpenTheLocker() {
  playEffect(openingSound);
  playState(OpenClip);
  bm::Ref<CurtainHandler> self(this);
  // Drawn again before this moment comes (a quick second tap), it keeps what it holds locked.
  bm::routines().invoke(this, 0.1f, [self] {
    if (auto* me = self.get(); me && me->currentState != curtainState::close) me->UnlockObjects();
  });
}

void CurtainHandler::CloseTheLocker() {
  if (isfirst) playEffect(closingSound);
  else isfirst = true;
  playState(CloseClip);
  LockObjects();
}

void CurtainHandler::LockObjects() { lockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, false); }

void CurtainHandler::UnlockObjects() { unlockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, false); }

void CurtainHandler::OnTouchBegin(bm::Vec3 mousePosition) {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || ItemMover::selectedItem || gm.ForMiniGame) return;
  bm::Camera* cam = bm::Camera::main();
  if (!cam) return;
  const bm::Vec3 w = cam->screenToWorld(mousePosition);
  const bm::Vec2 p{w.x, w.y};
  if (currentState == curtainState::close) {
    if (!closeStateBound.contains2D(p)) return;
    locks_.raise(true);
    CurrentState(curtainState::open);
  } else if (openStateBound.contains2D(p)) {
    locks_.raise(true);
    CurrentState(curtainState::close);
  }
}

void CurtainHandler::OnTouchEnded() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  locks_.release();
}

}  // namespace game
