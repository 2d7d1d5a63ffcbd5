// A patch of garden soil where one flower grows, in steps that must come in order: dig it
// with the shovel, sow it with a seed bag, cover the seeds with the shovel, water it until
// the flower is full grown. Only the area for the next step is on, so only its tool lands.
#pragma once
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"

namespace game {

class MudDigging : public bm::Behaviour {
 public:
  bool isDigged = false;
  bool isSeeded = false;
  bool isReady = false;
  bm::Ref<bm::BoxCollider2D> DigArea;
  bm::Ref<bm::BoxCollider2D> SeedArea;
  bm::Ref<bm::BoxCollider2D> AfterDigArea;
  bm::ObjectRef Flower;
  std::vector<bm::Sprite> FlowerImage;
  // A little chime when the flower has grown all the way.
  bm::AudioClipPtr GrownSound;

  static constexpr float kGrowth = 0.1f;  // local scale per second of watering

  static void declareFields(bm::Fields<MudDigging>& f);
  void FlowerGrowing();
  bool isGrown() const;
};

}  // namespace game
