// A door to another room: a tap opens it (a big "go through" button appears), another tap
// shuts it. Pressing the button draws the room's transition curtain and, once it covers the
// room, the room behind the door is built in the background and takes over. No advert
// comes this way, so nothing else is waited for.
//
// UnLockDoor shows the way on only while a door shows its unlocked picture.
#pragma once
#include <string>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvent.h"

namespace game {

class DoorScripts : public bm::Behaviour {
 public:
  bm::ObjectRef openDoor;   // its sprite's box is the tap area while open
  bm::ObjectRef closeDoor;  // its sprite's box is the tap area while closed
  bm::Ref<bm::Button> nextButton;
  std::string nextSceneName;
  bm::AudioClipPtr openingSound;
  bm::AudioClipPtr closingSound;

  static void declareFields(bm::Fields<DoorScripts>& f);
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  bool isLeaving() const { return stop; }

 private:
  void OnTouchBegin(bm::Vec3 mousePosition);
  void openTheDoor();
  void lockTheDoor();
  void GoToNextScene();
  bm::Routine goToNext(float curtain);

  bool stop = false;
  EventToken downToken_ = 0;
};

class UnLockDoor : public bm::Behaviour {
 public:
  bm::Sprite unLOckDoor;
  bm::ObjectRef nextForCooridoor;

  static void declareFields(bm::Fields<UnLockDoor>& f);
  void onUpdate() override;
};

}  // namespace game
