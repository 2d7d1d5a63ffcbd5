// A button that goes through the simple loading screen to a scene by build index.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace game {

class LoadNextScene : public bm::Behaviour {
 public:
  int SceneToLoad = 0;
  bool IsSetting = false;  // also remember SceneToLoad as the chosen level

  static void declareFields(bm::Fields<LoadNextScene>& f);
  void onStart() override;
  void clickMe();

 private:
  bm::Ref<bm::Button> myButton;
};

}  // namespace game
