// A plain two-point line: its start is fixed where StartingPoint stood when the room began,
// its end follows EndingPoint every frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/LineRenderer.h"

namespace game {

class LineDraw : public bm::Behaviour {
 public:
  bm::Ref<bm::LineRenderer> line;
  bm::ObjectRef StartingPoint, EndingPoint;

  static void declareFields(bm::Fields<LineDraw>& f);
  void onStart() override;
  void onLateUpdate() override;
};

}  // namespace game
