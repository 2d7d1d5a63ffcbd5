// The turning card: one routine per half-turn, each starting the next.
#include "game/minigames/FlipImage.h"

#include "engine/core/SceneObject.h"

namespace game {

void FlipImage::declareFields(bm::Fields<FlipImage>& f) {
  f.field("rend", &FlipImage::rend)
      .field("faceSprite", &FlipImage::faceSprite)
      .field("backSprite", &FlipImage::backSprite)
      .field("coroutineAllowed", &FlipImage::coroutineAllowed)
      .field("facedUp", &FlipImage::facedUp);
}

void FlipImage::show(const bm::Sprite& s) {
  if (auto* r = rend.get()) r->sprite = s;
}

void FlipImage::onStart() {
  rend = bm::Ref<bm::SpriteRenderer>(getComponent<bm::SpriteRenderer>());
  show(backSprite);
  coroutineAllowed = true;
  facedUp = false;
  bm::startRoutine(this, RotateCard());
}

bm::Routine FlipImage::RotateCard() {
  // One routine that loops, rather than one that starts the next: the same turns, without a
  // chain of routines growing for as long as the card lives.
  for (;;) {
    coroutineAllowed = false;
    for (int step = 0; step <= 18; ++step) {
      const int angle = facedUp ? 180 - step * 10 : step * 10;
      obj().setEulerAngles({0, static_cast<float>(angle), 0});
      if (angle == 90) show(facedUp ? backSprite : faceSprite);
      co_await bm::wait(0.01f);
    }
    coroutineAllowed = true;
    facedUp = !facedUp;
  }
}

}  // namespace game
