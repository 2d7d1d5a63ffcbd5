// A card that keeps turning about its upright axis, on its own: it shows its back, turns
// half a revolution in 10-degree steps (its face comes up at the quarter turn), turns back
// the same way, and so on for as long as it is active. Any number of cards turn side by side.
#pragma once
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"

namespace game {

class FlipImage : public bm::Behaviour {
 public:
  bm::Ref<bm::SpriteRenderer> rend;
  bm::Sprite faceSprite;
  bm::Sprite backSprite;
  bool coroutineAllowed = true;
  bool facedUp = false;

  static void declareFields(bm::Fields<FlipImage>& f);

  void onStart() override;

 private:
  bm::Routine RotateCard();
  void show(const bm::Sprite& s);
};

}  // namespace game
