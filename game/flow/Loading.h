// The simple loading screen ("Loading"): a bar that fills and then loads the build index
// the previous scene asked for. Every second pass of a run is an advert pass, announced by
// its own caption; its advert hook shows nothing, so no pass waits for an advert: the bar
// fills in half a second, the screen's whole curtain, and the next scene comes.
#pragma once
#include "engine/core/StaticReset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace game {

class Loading : public bm::Behaviour {
 public:
  static inline int SceneToLoad = 0;
  static inline bm::ResetWithEngine SceneToLoadReset{SceneToLoad};
  static inline bool LoadingAd = false;
  static inline bm::ResetWithEngine LoadingAdReset{LoadingAd};
  static inline bool AdsDisplayed = false;
  static inline bm::ResetWithEngine AdsDisplayedReset{AdsDisplayed};
  static inline int CounterforDisplayAds = 0;
  static inline bm::ResetWithEngine CounterforDisplayAdsReset{CounterforDisplayAds};

  // Game time the bar takes to fill.
  static constexpr float kPassSeconds = 0.5f;

  bm::ObjectRef LoadingText;
  bm::ObjectRef LoadingAdText;
  bm::Ref<bm::Image> Bar;

  static void declareFields(bm::Fields<Loading>& f);

  // Asks for the simple loading screen, which then leads to build index `sceneNumber`.
  static void LoadingScene(int sceneNumber);

  void onStart() override;
  void onUpdate() override;

  bool loading() const { return isLoading; }

 private:
  void showAds();
  bool isLoading = false;
};

}  // namespace game
