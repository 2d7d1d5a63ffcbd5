// A thread drawn through a row of points, first the fixed end, last the end that follows a
// tethered item. It redraws itself every frame, after everything has moved.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/LineRenderer.h"

namespace game {

class ThreadRenderer : public bm::Behaviour {
 public:
  std::vector<bm::ObjectRef> arrayOfThreadPoints;

  static void declareFields(bm::Fields<ThreadRenderer>& f);
  void onStart() override;
  void onLateUpdate() override;

  bm::LineRenderer* line() const { return myThreadRenderer.get(); }
  // Puts the line through the points now.
  void redraw();

 private:
  bm::Ref<bm::LineRenderer> myThreadRenderer;
  int length = 0;
};

}  // namespace game
