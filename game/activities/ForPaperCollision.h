// A sheet of paper to draw on: rubbing it with the pencil brings a picture out, rubbing it
// with the eraser wipes it away, and the next drawing is a picture picked afresh.
#pragma once
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class ForPaperCollision : public bm::Behaviour {
 public:
  std::vector<bm::Sprite> myChangingImages;
  bm::AudioClipPtr ScribbleSound;  // pencil on paper, again each time it has played out
  bm::AudioClipPtr EraseSound;
  int randomSeed = 7;

  static void declareFields(bm::Fields<ForPaperCollision>& f);
  void onStart() override;
  void onUpdate() override;
  void onTriggerStay(bm::Collider& other) override;

  float drawn() const;  // the picture's alpha: 0 blank, 1 drawn

 private:
  void pickPicture();
  void rub(const bm::AudioClipPtr& clip);

  bm::Ref<bm::SpriteRenderer> myRenderer;
  uint64_t rng_ = 7;
  float soundLeft_ = 0;  // seconds until the rubbing sound may play again
};

}  // namespace game
