// ForPaperCollision: drawing with the pencil, wiping with the eraser.
#include "game/activities/ForPaperCollision.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/ApplianceHelpers.h"

namespace game {

// Keeps the drawing's progress in the sprite's alpha, which trigger contact raises or lowers frame
// by frame. Erasing to blank leads to a new pick, and a countdown run in onUpdate spaces out the
// rubbing sounds.
void ForPaperCollision::declareFields(bm::Fields<ForPaperCollision>& f) {
  f.field("myChangingImages", &ForPaperCollision::myChangingImages)
      .field("ScribbleSound", &ForPaperCollision::ScribbleSound)
      .field("EraseSound", &ForPaperCollision::EraseSound)
      .field("randomSeed", &ForPaperCollision::randomSeed);
}

void ForPaperCollision::onStart() {
  myRenderer = getComponent<bm::SpriteRenderer>();
  // Widened to 64 bits before multiplying, so seed 7 gives 18581050328; equal seeds repeat the
  // same run of pictures.
  rng_ = static_cast<uint64_t>(randomSeed) * 2654435761u + 1;
  pickPicture();
}

void ForPaperCollision::onUpdate() {
  if (soundLeft_ > 0) soundLeft_ -= bm::gameTime().deltaTime();
}

float ForPaperCollision::drawn() const {
  auto* sr = myRenderer.get();
  return sr ? sr->color.a : 0;
}

void ForPaperCollision::pickPicture() {
  auto* sr = myRenderer.get();
  // Without pictures the sheet stays as it is.
  if (!sr || myChangingImages.empty()) return;
  rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
  // The low bits of such a generator repeat quickly, so the high ones choose; the same picture can
  // come up twice running.
  const size_t i = static_cast<size_t>((rng_ >> 33) % myChangingImages.size());
  sr->sprite = myChangingImages[i];
}

void ForPaperCollision::rub(const bm::AudioClipPtr& clip) {
  if (!clip || soundLeft_ > 0) return;
  playEffect(clip);
  // Clips of 0.05 s or less count as 0.3 s, so they don't restart almost every frame.
  soundLeft_ = clip->length > 0.05f ? clip->length : 0.3f;
}

void ForPaperCollision::onTriggerStay(bm::Collider& other) {
  auto* sr = myRenderer.get();
  if (!sr) return;
  const float dt = bm::gameTime().deltaTime();
  if (other.obj().compareTag("Pencile")) {
    if (sr->color.a < 1) {
      // A blank sheet takes 4 s of contact to draw fully, and wiping it takes 2 s.
      sr->color = bm::Color{1, 1, 1, std::min(1.0f, sr->color.a + 0.25f * dt)};
      rub(ScribbleSound);
    }
  } else if (other.obj().compareTag("Eraser")) {
    if (sr->color.a > 0) {
      sr->color = bm::Color{1, 1, 1, std::max(0.0f, sr->color.a - 0.5f * dt)};
      rub(EraseSound);
    } else {
      pickPicture();
    }
  }
}

}  // namespace game
