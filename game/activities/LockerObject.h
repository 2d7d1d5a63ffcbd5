// A container that opens and closes on a tap: a wardrobe or cabinet door that swings about
// its hinge (angle-based), or a lid or hatch whose open and closed looks are separate
// pictures (picture-based). While it is closed the items in its places cannot be taken,
// nothing can be put there, and the places may be hidden. Other things drive it too: the
// oven switches its door off while baking and opens it after; the juice machine closes its
// cap and switches it off while juicing.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "game/activities/LockedAreas.h"

namespace game {

enum class lockerState { open = 0, close = 1 };

class LockerObject : public bm::Behaviour {
 public:
  std::vector<bm::Ref<bm::Collider>> arrayOfAreaUnderConsidration;
  bool isToHideAlsoWhenClosed = false;
  bool isWorkingIndependently = true;
  bool isAngleBased = true;
  float rotationAngleY = 0;  // the door's y angle when open, degrees
  std::vector<bm::ObjectRef> OpenStateImage;
  bm::ObjectRef CloseStateImage;
  bool isColliderBased = false;
  bm::AudioClipPtr openingSound;
  bm::AudioClipPtr closingSound;

  static void declareFields(bm::Fields<LockerObject>& f);

  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  lockerState CurrentState() const { return currentState; }
  // Stores the state and runs the close or the open, also when it is already in that state.
  void CurrentState(lockerState s);
  void OpenTheLocker();
  void CloseTheLocker();
  void LockObjects();
  // A room put back as it was left: an open locker shows itself open at once, no swing, no
  // sound, and lets what it holds be taken.
  void showKeptState();

  // A swing is running (angle-based): taps are ignored.
  bool isSwinging() const { return stop; }

 private:
  void UnlockObjects();
  void OnTouchBegin(bm::Vec3 mousePosition);
  void OnTouchEnded();
  void swingTo(float y, bool unlockAtEnd);

  lockerState currentState = lockerState::open;
  float defaultRotationY = 0;
  bool stop = false;
  std::vector<bm::Bounds> openStateBound;
  bm::Bounds closeStateBound;
  bool isfirst = false;
  float shownY_ = 0;       // the y angle the door shows now
  bm::Vec3 restEuler_;     // x and z of the door, kept through every swing
  ContainerTouch touch_;
};

}  // namespace game

namespace bm {
template <>
struct EnumNames<game::lockerState> {
  static constexpr const char* names[] = {"open", "close"};
};
}  // namespace bm
