// A curtain over a window or an alcove: a tap draws it open, another draws it closed. Its
// look is two animation states on the curtain; while it is closed whatever lies on the
// places behind it cannot be taken, and nothing can be put there.
#pragma once
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "game/activities/LockedAreas.h"

namespace game {

enum class curtainState { open = 0, close = 1 };

class CurtainHandler : public bm::Behaviour {
 public:
  std::vector<bm::Ref<bm::Collider>> arrayOfAreaUnderConsidration;
  bool isToHideAlsoWhenClosed = false;
  bool isWorkingIndependently = true;
  bm::ObjectRef CurtainObject;  // carries the animation player and a sprite or a collider
  bool isColliderBased = false;
  bm::AnimationClipPtr OpenClip;
  bm::AnimationClipPtr CloseClip;
  bm::AudioClipPtr openingSound;
  bm::AudioClipPtr closingSound;

  static void declareFields(bm::Fields<CurtainHandler>& f);

  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  curtainState CurrentState() const { return currentState; }
  void CurrentState(curtainState s);
  void OpenTheLocker();
  void CloseTheLocker();
  void LockObjects();
  // A room put back as it was left.
  void showKeptState();

 private:
  void UnlockObjects();
  void OnTouchBegin(bm::Vec3 mousePosition);
  void OnTouchEnded();
  void playState(const bm::AnimationClipPtr& clip);

  curtainState currentState = curtainState::open;
  bm::Bounds openStateBound;   // the curtain drawn back, as the room lays it out
  bm::Bounds closeStateBound;  // the curtain across, at scale 1
  bool isfirst = false;
  ContainerTouch touch_;
};

}  // namespace game

namespace bm {
template <>
struct EnumNames<game::curtainState> {
  static constexpr const char* names[] = {"open", "close"};
};
}  // namespace bm
