// The animated loading screen ("LoadingMenu"), the curtain between the menu and the rooms and
// between rooms. Every second visit of a run is an advert pass. When a full-screen advert
// will show on it, the bar fills in two halves of 2 s with the advert asked for at the
// half-way mark (the caption says so when online). Otherwise nothing is waited for: the bar
// fills in half a second, the screen's whole curtain, and the next scene comes. Then it loads
// `sceneName`, which the scene that left wrote just before.
#pragma once
#include "engine/core/StaticReset.h"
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
  static inline bm::ResetWithEngine AdsCounterReset{AdsCounter};
  static inline std::string sceneName;
  static inline bm::ResetWithEngine sceneNameReset{sceneName};

  // Game time of a pass that waits for no advert: its bar fills in this and it leaves.
  static constexpr float kPlainPassSeconds = 0.5f;
  // Each half of the bar on a pass that shows an advert.
  static constexpr float kAdvertHalfSeconds = 2.0f;

  bm::Ref<bm::Image> fillBar;
  bm::Ref<bm::Text> loadingAd;

  static void declareFields(bm::Fields<LoadingSceneTavrel>& f);
  void onStart() override;
  void ComplateLoading();

  // The next visit of this screen is an advert pass and an advert is ready to show on it:
  // a way out that waits before it leaves waits only then.
  static bool NextVisitShowsAdvert();

 private:
  static bool advertReady();
};

}  // namespace game
