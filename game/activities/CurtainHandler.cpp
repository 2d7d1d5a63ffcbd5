// CurtainHandler: two animation states, the locks on the places behind, and its taps.
#include "game/activities/CurtainHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"

namespace game {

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
    // Restoring plays no sound and unlocks at once, without the 0.1 second wait of a tap.
    playState(OpenClip);
    UnlockObjects();
  } else {
    LockObjects();
  }
}

void CurtainHandler::onEnable() {
  // Only an independent curtain listens for taps; otherwise it moves when something calls its
  // methods.
  if (isWorkingIndependently) touch_.join([this](bm::Vec3 p) { OnTouchBegin(p); }, [this] { OnTouchEnded(); });
}

void CurtainHandler::onDisable() { touch_.leave(); }

void CurtainHandler::onStart() {
  // Makes the closing at the end of this method silent; CloseTheLocker then sets the flag, so
  // later closings are heard.
  isfirst = false;
  LockObjects();
  bm::SceneObject* c = CurtainObject.get();
  // The order counts: the scene's own scale gives the tap area for the open curtain, then scale 1
  // gives the one for the shut curtain. Both are measured once here, so moving the curtain later
  // does not move its tap areas.
  openStateBound = containerBounds(c, isColliderBased);
  if (c) c->setLocalScale({1, 1, 1});
  closeStateBound = containerBounds(c, isColliderBased);
  if (auto* a = getComponent<bm::Animator>()) a->setEnabled(true);
  currentState = curtainState::close;
  CloseTheLocker();
}

// The state is written before the work starts, since the delayed unlock in OpenTheLocker reads it.
void CurtainHandler::CurrentState(curtainState s) {
  currentState = s;
  if (s == curtainState::close) CloseTheLocker();
  else OpenTheLocker();
}

// Plays the animator state that bears the clip's name, so the two must match. Without a curtain,
// an animator or a clip nothing plays, but sounds and locks are still handled by the callers.
void CurtainHandler::playState(const bm::AnimationClipPtr& clip) {
  bm::SceneObject* c = CurtainObject.get();
  auto* a = c ? c->getComponent<bm::Animator>() : nullptr;
  if (a && clip) a->play(clip->name);
}

void CurtainHandler::OpenTheLocker() {
  playContainerSound(openingSound);
  playState(OpenClip);
  // A handle, not a raw this, goes into the callback: if the curtain is gone after 0.1 seconds,
  // get() gives null and nothing is touched.
  bm::Ref<CurtainHandler> self(this);
  // Drawn again before this moment comes (a quick second tap), it keeps what it holds locked.
  bm::routines().invoke(this, 0.1f, [self] {
    if (auto* me = self.get(); me && me->currentState != curtainState::close) me->UnlockObjects();
  });
}

void CurtainHandler::CloseTheLocker() {
  if (isfirst) playContainerSound(closingSound);
  else isfirst = true;
  playState(CloseClip);
  LockObjects();
}

void CurtainHandler::LockObjects() { lockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, false); }

void CurtainHandler::UnlockObjects() { unlockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, false); }

void CurtainHandler::OnTouchBegin(bm::Vec3 mousePosition) {
  bm::Vec2 p;
  if (!ContainerTouch::pressInRoom(mousePosition, p)) return;
  if (currentState == curtainState::close) {
    // Only the area for the present state is tested, and a miss returns before any lock is raised.
    if (!closeStateBound.contains2D(p)) return;
    touch_.locks.raise(true);
    CurrentState(curtainState::open);
  } else if (openStateBound.contains2D(p)) {
    touch_.locks.raise(true);
    CurrentState(curtainState::close);
  }
}

void CurtainHandler::OnTouchEnded() { touch_.ended(); }

}  // namespace game
