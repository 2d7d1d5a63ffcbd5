// The back key in a scene that has a way back of its own: the first press leaves for
// `goToSceneName` (built in the background); later presses in the same scene do nothing.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class BackButtonScript : public bm::Behaviour {
 public:
  std::string goToSceneName;

  static void declareFields(bm::Fields<BackButtonScript>& f);
  void onUpdate() override;

 private:
  bool stop = false;
};

}  // namespace game
