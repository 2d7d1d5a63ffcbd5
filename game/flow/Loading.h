// The simple loading screen ("Loading"): a bar that fills in 5 s of game time and then
// loads the build index the previous scene asked for. Every second pass of a run is an
// advert pass, announced by its own caption.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace game {

class Loading : public bm::Behaviour {
 public:
  static inline int SceneToLoad = 0;
  static inline bool LoadingAd = false;
  static inline bool AdsDisplayed = false;
  static inline int CounterforDisplayAds = 0;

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
