// A glass that fills with juice poured from the jug, and is emptied when it goes home.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/Interactable.h"

namespace game {

class FillingGlass : public bm::Behaviour, public ResetsWithItem {
 public:
  bm::Ref<bm::SpriteRenderer> MyFillingLayer;  // the juice inside; its height is the amount
  bool isFilled = false;

  static constexpr float kFull = 0.33f;

  static void declareFields(bm::Fields<FillingGlass>& f);
  void onStart() override;

  void FillMe();
  void ResetMe();
  void resetWithItem() override { ResetMe(); }
};

}  // namespace game
