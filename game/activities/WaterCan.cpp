// WaterCan: filling, pouring, the tilt and its end.
#include "game/activities/WaterCan.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/CollisionForWater.h"
#include "game/core/SoundManager.h"
#include "game/world/Interactable.h"

namespace game {

// Keeps the can's water as the heights of two sprite layers and moves them a little each frame
// while IsFilling or IsEmpty is set. WaterCanFill sets IsFilling from the garden tap; WaterPlant
// and StopWatering start and end the pouring. Both flags are also cleared here, when the can is
// full or has run dry.
void WaterCan::declareFields(bm::Fields<WaterCan>& f) {
  f.field("LowerLayer", &WaterCan::LowerLayer)
      .field("UpperLayer", &WaterCan::UpperLayer)
      .field("CanToRotate", &WaterCan::CanToRotate)
      .field("IsFilling", &WaterCan::IsFilling)
      .field("IsEmpty", &WaterCan::IsEmpty)
      .field("waterParticles", &WaterCan::waterParticles)
      .field("WaterSound", &WaterCan::WaterSound)
      .field("CFW", &WaterCan::CFW)
      .method("WaterPlant", &WaterCan::WaterPlant)
      .method("StopWatering", &WaterCan::StopWatering);
}

void WaterCan::onStart() {
  Can = getComponent<Interactable>();
  if (auto* c = Can.get()) endedToken_ = c->OnTouchEnded.subscribe([this] { ForTapUp(); });
  IsFilling = false;
  IsEmpty = false;
  setLayerHeight(LowerLayer.get(), layerHeight(LowerLayer.get()));
  setLayerHeight(UpperLayer.get(), layerHeight(UpperLayer.get()));
}

void WaterCan::onDestroy() {
  if (auto* c = Can.get()) c->OnTouchEnded.unsubscribe(endedToken_);
  // The loop plays in the shared SoundManager, not on the can, so it has to be stopped here.
  // soundOn_ limits that to a can whose own pouring is still running.
  if (soundOn_)
    if (auto* s = SoundManager::instance.get()) s->StopLoop();
}

float WaterCan::water() const { return layerHeight(LowerLayer.get()) + layerHeight(UpperLayer.get()); }

void WaterCan::onUpdate() {
  const float step = kFlow * bm::gameTime().deltaTime();
  auto* low = LowerLayer.get();
  auto* up = UpperLayer.get();
  if (IsFilling) {
    // The top fills last, so its height alone tells when the can is full. From empty, 0.66 and
    // then 0.07 at 0.1 per second take about 7.3 seconds.
    if (layerHeight(up) < kTop) {
      if (layerHeight(low) < kBody)
        setLayerHeight(low, layerHeight(low) + step);
      else
        setLayerHeight(up, layerHeight(up) + step);
    } else {
      IsFilling = false;
    }
  }
  if (IsEmpty) {
    // Pouring drains the top first, so the body decides when the can is dry. An empty can that
    // starts to pour is stopped by the next pass through here.
    if (layerHeight(low) > 0) {
      if (layerHeight(up) > 0)
        setLayerHeight(up, layerHeight(up) - step);
      else
        setLayerHeight(low, layerHeight(low) - step);
    } else {
      IsEmpty = false;
      if (auto* ps = waterParticles.get()) ps->stop();
      if (auto* s = SoundManager::instance.get()) s->StopLoop();
      soundOn_ = false;
    }
  }
}

void WaterCan::WaterPlant() {
  rotateZShort(CanToRotate.get(), 45, 0.5f);
  bm::tweens().delayedCall(&obj(), 0.5f, [this] {
    auto* spout = CFW.get();
    // The spout is tested after the tilt, not at the call: if it is no longer triggered by then,
    // the can stays tilted but pours nothing.
    if (!spout || !spout->isTriggered) return;
    IsEmpty = true;
    if (auto* ps = waterParticles.get()) ps->play();
    if (auto* s = SoundManager::instance.get()) s->PlayLoop(WaterSound);
    soundOn_ = true;
  });
}

void WaterCan::StopWatering() {
  IsEmpty = false;
  if (auto* ps = waterParticles.get()) ps->stop();
  if (auto* s = SoundManager::instance.get()) s->StopLoop();
  soundOn_ = false;
  rotateZShort(CanToRotate.get(), 0, 0.5f);
}

void WaterCan::ForTapUp() { bm::startRoutine(this, delayForEnd()); }

// The wait matches the delay in WaterPlant, so a pour already on its way begins before it is
// stopped. With WaterPlant at 0 and the release at 0.2 seconds, pouring starts at 0.5 and ends at
// 0.7; stopping at 0.2 would let it start afterwards.
bm::Routine WaterCan::delayForEnd() {
  co_await bm::wait(0.5f);
  StopWatering();
}

}  // namespace game
