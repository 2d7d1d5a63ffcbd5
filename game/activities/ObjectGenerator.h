// A dispenser: a fruit basket, a toy chest. Each tap hands out the next thing of its list,
// either dropped at its hand-out point, or put straight into the finger to be carried off
// with the same press. When the list is used up it starts again (the things come back from
// wherever they are), or it hands out its own spare children one by one.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class ObjectGenerator : public bm::Behaviour {
 public:
  std::vector<bm::ObjectRef> arrayOfObjectsHolding;
  bool isObjectToHideAutoAtStart = false;
  int currentIndexToActive = 0;
  bm::ObjectRef instantiationPoint;
  bool isGenerateInfinite = true;
  bool isObjectPickWhenClick = false;
  bm::AudioClipPtr tappingSound;

  static void declareFields(bm::Fields<ObjectGenerator>& f);
  void onStart() override;
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace game
