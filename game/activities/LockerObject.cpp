// LockerObject: the swing or the picture swap, the locks on its places, and its taps.
#include "game/activities/LockerObject.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {
// The same angle taken the short way round from `from`.
float nearestTurn(float from, float to) {
  // fmod leaves a difference between -360 and 360, and the two checks bring it within half a turn.
  // From 350 to 10 the difference is -340, which becomes 20, so the result is 370: the same pose
  // as 10, reached by a short turn. Results may therefore lie outside 0 to 360.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d;
}
}  // namespace

// currentState is the one value kept; showKeptState derives the angle or pictures and the locks
// from it.
void LockerObject::declareFields(bm::Fields<LockerObject>& f) {
  f.field("arrayOfAreaUnderConsidration", &LockerObject::arrayOfAreaUnderConsidration)
      .field("isToHideAlsoWhenClosed", &LockerObject::isToHideAlsoWhenClosed)
      .field("isWorkingIndependently", &LockerObject::isWorkingIndependently)
      .field("isAngleBased", &LockerObject::isAngleBased)
      .field("rotationAngleY", &LockerObject::rotationAngleY)
      .field("OpenStateImage", &LockerObject::OpenStateImage)
      .field("CloseStateImage", &LockerObject::CloseStateImage)
      .field("isColliderBased", &LockerObject::isColliderBased)
      .field("openingSound", &LockerObject::openingSound)
      .field("closingSound", &LockerObject::closingSound)
      .method("OpenTheLocker", &LockerObject::OpenTheLocker)
      .method("CloseTheLocker", &LockerObject::CloseTheLocker)
      .method("LockObjects", &LockerObject::LockObjects)
      .kept("currentState", &LockerObject::currentState)
      .afterRestore(&LockerObject::showKeptState);
}

void LockerObject::onEnable() {
  // A locker without this flag hears no touches and moves only when other code calls it, as the
  // juice machine does with its Cap.
  if (isWorkingIndependently) touch_.join([this](bm::Vec3 p) { OnTouchBegin(p); }, [this] { OnTouchEnded(); });
}

void LockerObject::onDisable() { touch_.leave(); }

void LockerObject::onStart() {
  // The resting pose must be read before any swing, since the closed angle and the fixed x and z
  // of every later turn come from it.
  restEuler_ = obj().localEulerAngles();
  defaultRotationY = restEuler_.y;
  shownY_ = defaultRotationY;
  isfirst = false;
  openStateBound.assign(OpenStateImage.size(), bm::Bounds{});
  LockObjects();
  if (!isAngleBased) {
    // Measured once, before CloseTheLocker switches the open pictures off. Taps are tested against
    // these stored boxes, which do not follow a picture that moves later.
    for (size_t i = 0; i < OpenStateImage.size(); ++i) openStateBound[i] = containerBounds(OpenStateImage[i].get(), isColliderBased);
    closeStateBound = containerBounds(CloseStateImage.get(), isColliderBased);
  }
  currentState = lockerState::close;
  CloseTheLocker();
}

void LockerObject::CurrentState(lockerState s) {
  // The state is set before the door moves because the delayed unlock reads it: while it says
  // close, an opening ends with the items still locked.
  currentState = s;
  if (s == lockerState::close) CloseTheLocker();
  else OpenTheLocker();
}

void LockerObject::swingTo(float y, bool unlockAtEnd) {
  // The door turns about its own vertical axis; x and z stay as the room laid them out.
  const float from = shownY_;
  // shownY_ is the last angle written, so a swing that starts halfway goes on from there. With a
  // resting angle of 0 and rotationAngleY of 270, the door opens from 0 to -90 and closes from -90
  // back to 0.
  const float to = nearestTurn(from, y);
  bm::Ref<LockerObject> self(this);
  bm::tweens()
      .value(&obj(), from, to, 1.0f,
             [self](float v) {
               if (auto* me = self.get()) {
                 me->shownY_ = v;
                 me->obj().setLocalEulerAngles({me->restEuler_.x, v, me->restEuler_.z});
               }
             })
      .onComplete([self, unlockAtEnd] {
        auto* me = self.get();
        if (!me) return;
        if (unlockAtEnd && me->currentState != lockerState::close) me->UnlockObjects();
        // Taps are ignored from the one that starts a swing until this point, one second later.
        me->stop = false;
      });
}

void LockerObject::OpenTheLocker() {
  playContainerSound(openingSound);
  if (isAngleBased) {
    swingTo(rotationAngleY, true);
    return;
  }
  if (auto* c = CloseStateImage.get()) c->setActive(false);
  for (auto& o : OpenStateImage)
    if (o) o->setActive(true);
  bm::Ref<LockerObject> self(this);
  // Shut again before this moment comes (a quick second tap), it keeps what it holds locked.
  bm::routines().invoke(this, 0.1f, [self] {
    if (auto* me = self.get(); me && me->currentState != lockerState::close) me->UnlockObjects();
  });
}

void LockerObject::CloseTheLocker() {
  // onStart clears isfirst and then closes the locker, so that first closing is silent and later
  // ones are heard.
  if (isfirst) playContainerSound(closingSound);
  else isfirst = true;
  // Locking comes before the movement, the reverse of opening, so nothing can be picked out of a
  // door that is still swinging shut.
  LockObjects();
  if (isAngleBased) {
    swingTo(defaultRotationY, false);
    return;
  }
  for (auto& o : OpenStateImage)
    if (o) o->setActive(false);
  if (auto* c = CloseStateImage.get()) c->setActive(true);
}

void LockerObject::showKeptState() {
  if (currentState != lockerState::open) {
    LockObjects();  // the record may hold the locks of a moment in between
    return;
  }
  // Left running, that swing would keep writing its own angles over the open one set below.
  bm::tweens().kill(&obj());  // the start's closing swing
  // Normally the end of a swing clears this; here it is cleared by hand so the restored door
  // answers taps.
  stop = false;
  if (isAngleBased) {
    // The next closing starts from this angle. With 270 here and a resting angle of 0, it turns 90
    // degrees on to 360 instead of 270 back.
    shownY_ = rotationAngleY;
    obj().setLocalEulerAngles({restEuler_.x, rotationAngleY, restEuler_.z});
  } else {
    if (auto* c = CloseStateImage.get()) c->setActive(false);
    for (auto& o : OpenStateImage)
      if (o) o->setActive(true);
  }
  UnlockObjects();
}

// The last argument also locks items held inside other items. Locking twice does no harm, as it
// only sets the same flags again.
void LockerObject::LockObjects() { lockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, true); }

void LockerObject::UnlockObjects() { unlockAreas(arrayOfAreaUnderConsidration, isToHideAlsoWhenClosed, true); }

void LockerObject::OnTouchBegin(bm::Vec3 mousePosition) {
  bm::Vec2 p;
  if (!ContainerTouch::pressInRoom(mousePosition, p)) return;

  if (isAngleBased) {
    auto* box = getComponent<bm::BoxCollider2D>();
    if (!box || !box->bounds().contains2D(p)) return;
    // Raised before the check of stop, so a press on a door in mid-swing still holds the camera
    // although it does not turn the door.
    touch_.locks.raise(false);
    if (stop) return;
    stop = true;
    if (currentState != lockerState::close) {
      CurrentState(lockerState::close);
      bm::logDebug("Close");
    } else {
      CurrentState(lockerState::open);
      bm::logDebug("Open");
    }
    return;
  }

  if (currentState == lockerState::close) {
    if (!closeStateBound.contains2D(p)) return;
    touch_.locks.raise(true);
    CurrentState(lockerState::open);
    bm::logDebug("Open");
    // Without this return the same press would reach the loop below and could close the locker
    // again at once.
    return;
  }
  // Every open picture under the finger closes it once (overlapping pictures, once each).
  for (size_t i = 0; i < openStateBound.size(); ++i) {
    if (!openStateBound[i].contains2D(p)) continue;
    // On a second overlapping picture, raise finds the drag lock already set and leaves
    // raisedDragLock true, so the lift still frees it.
    touch_.locks.raise(true);
    CurrentState(lockerState::close);
  }
}

void LockerObject::OnTouchEnded() { touch_.ended(); }

}  // namespace game
