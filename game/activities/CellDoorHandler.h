// A little cell with a sliding barred gate and two lights: a tap on its control slides the
// gate open (green light) or shut (red light). While the gate is shut the things inside
// cannot be taken out and nothing can be put in.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "game/activities/LockedAreas.h"
#include "game/core/GameEvent.h"

namespace game {

class CellDoorHandler : public bm::Behaviour {
 public:
  bm::Ref<bm::Collider> OpenState;   // the control's tap area while open
  bm::Ref<bm::Collider> CloseState;  // the control's tap area while closed
  std::vector<bm::Ref<bm::Collider>> AreaToEffect;
  bm::ObjectRef Gate;  // slides along its local x
  bm::ObjectRef GreenLight;
  bm::ObjectRef Redight;
  bool isOpen = false;
  bm::AudioClipPtr OpenSound;
  bm::AudioClipPtr CloseSound;

  // Where the gate stands open and shut, along its local x.
  static constexpr float kOpenX = -1.37f;
  static constexpr float kClosedX = 1.55f;

  static void declareFields(bm::Fields<CellDoorHandler>& f);
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  bool isWorking() const { return working; }
  // A room put back as it was left: the cell open or shut, its lights and locks to match.
  void showKeptState();

 private:
  void OnTouchBegin(bm::Vec3 mousePos);
  void OnTouchEnded();
  void UnlockCell();
  void LockCell();
  void setItems(bool allow);

  bool working = false;
  bm::Ref<bm::Camera> myCamera;
  bool isFirst = false;
  TouchLocks locks_;
  EventToken downToken_ = 0, endedToken_ = 0;
};

}  // namespace game
