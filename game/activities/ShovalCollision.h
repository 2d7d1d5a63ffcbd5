// The garden shovel. Let go in a patch's dig area it digs a hole by itself; let go in the
// patch again after sowing it covers the seeds. Anywhere else it is just put down.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/GameEvent.h"

namespace game {

class Interactable;
class MudDigging;

class ShovalCollision : public bm::Behaviour {
 public:
  bm::Ref<Interactable> Shoval;  // the shovel; its child 0 is the earth on the blade
  bm::AudioClipPtr DigSound;     // each scoop of earth

  static void declareFields(bm::Fields<ShovalCollision>& f);
  void onStart() override;
  void onDestroy() override;

  bool isWorking() const { return working_; }

 private:
  void OnActionEnd();
  bm::Routine StartDigging();
  void runSteps(int step, bool digging);
  void earth(bool on);
  void orders(int shovel, int earthOrder);

  bm::ObjectRef Mud;
  EventToken endedToken_ = 0;
  bool working_ = false;
};

}  // namespace game
