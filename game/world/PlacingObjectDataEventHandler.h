// Makes a character play an instrument while the instrument sits in the character's area:
// the area's first child is the point that holds it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class PlacingObjectDataEventHandler : public bm::Behaviour {
 public:
  bm::ObjectRef character;

  static void declareFields(bm::Fields<PlacingObjectDataEventHandler>& f);
  void onUpdate() override;

 private:
  bool check = true;
};

}  // namespace game
