// The animated loading screen ("LoadingMenu"): its bar fills in two halves of 2 s, and
// every second visit of a run is an advert pass (the caption says so when online and a
// full-screen advert is asked for at the half-way mark). Then it loads `sceneName`, which
// the scene that left wrote just before.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingSceneTavrel : public bm::Behaviour {
 public:
  static inline int AdsCounter = 0;
  static inline std::string sceneName;

  bm::Ref<bm::Image> fillBar;
  bm::Ref<bm::Text> loadingAd;

  static void declareFields(bm::Fields<LoadingSceneTavrel>& f);
  void onStart() override;
  void ComplateLoading();
};

}  // namespace game
