// Touching a tethered thing lifts every thread of the room above the furniture, so the string
// of what the child holds is never hidden behind a chair.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class ThreadHandler : public bm::Behaviour {
 public:
  static void declareFields(bm::Fields<ThreadHandler>& f);
  void onPointerDown() override;
};

}  // namespace game
