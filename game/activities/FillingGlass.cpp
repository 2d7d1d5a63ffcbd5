// FillingGlass: one step of filling, and the empty glass on reset.
#include "game/activities/FillingGlass.h"

#include "engine/core/Engine.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/JucierMachine.h"
#include "game/core/PlayMoments.h"

namespace game {

void FillingGlass::declareFields(bm::Fields<FillingGlass>& f) {
  f.field("MyFillingLayer", &FillingGlass::MyFillingLayer)
      .field("isFilled", &FillingGlass::isFilled)
      .keep({"isFilled"})
      .method("ResetMe", &FillingGlass::ResetMe);
}

void FillingGlass::onStart() {
  // A glass authored empty shows no juice; one authored full counts as full.
  auto* layer = MyFillingLayer.get();
  setLayerHeight(layer, layerHeight(layer));
  if (layerHeight(layer) >= kFull) isFilled = true;
}

void FillingGlass::FillMe() {
  if (isFilled) return;
  auto* layer = MyFillingLayer.get();
  const float h = layerHeight(layer);
  if (h < kFull)
    setLayerHeight(layer, h + JucierMachine::kFlow * bm::gameTime().deltaTime());
  else {
    isFilled = true;
    PlayMoments::activityDone(obj().position(), ActivityDone::glassFilled);
  }
}

void FillingGlass::ResetMe() {
  isFilled = false;
  setLayerHeight(MyFillingLayer.get(), 0);
}

}  // namespace game
