// A bag of flower seeds. Let go in a dug patch it tips over the hole and pours its seeds;
// its number decides which flower will grow there.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/GameEvent.h"

namespace game {

class Interactable;

class SeedBag : public bm::Behaviour {
 public:
  int numberOfBag = 0;        // index into the patch's FlowerImage
  bm::AudioClipPtr SeedSound; // the seeds pattering into the hole

  static void declareFields(bm::Fields<SeedBag>& f);
  void onStart() override;
  void onDestroy() override;

  bool isWorking() const { return working_; }

 private:
  void OnActionEnd();
  bm::Routine StartSeeding();
  void seedsDone();

  bm::Ref<Interactable> Bag;
  bm::ObjectRef Mud;
  EventToken endedToken_ = 0;
  bool working_ = false;
};

}  // namespace game
