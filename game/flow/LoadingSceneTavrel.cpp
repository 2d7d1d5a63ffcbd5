// The animated loading screen's two halves and its advert pass.
#include "game/flow/LoadingSceneTavrel.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/ads/MobAdsNetwork.h"

namespace game {

void LoadingSceneTavrel::declareFields(bm::Fields<LoadingSceneTavrel>& f) {
  f.field("fillBar", &LoadingSceneTavrel::fillBar).field("loadingAd", &LoadingSceneTavrel::loadingAd);
  f.method("ComplateLoading", &LoadingSceneTavrel::ComplateLoading);
}

void LoadingSceneTavrel::onStart() {
  if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
  ++AdsCounter;
  const bool advertPass = AdsCounter % 2 == 0;
  if (bm::device().networkReachable() && advertPass)
    if (auto* t = loadingAd.get()) t->text = "LOADING AD...";
  auto* bar = fillBar.get();
  if (!bar) return;
  bar->fillAmount = 0;
  bm::Ref<LoadingSceneTavrel> self(this);
  bm::tweens().fill(bar, 0.5f, 2.0f).setEase(bm::Ease::Linear).onComplete([self, advertPass] {
    auto* me = self.get();
    if (!me) return;
    if (advertPass)
      if (auto* ads = MobAdsNetwork::Instance()) ads->ShowInterstitial();
    me->ComplateLoading();
  });
}

void LoadingSceneTavrel::ComplateLoading() {
  auto* bar = fillBar.get();
  if (!bar) return;
  bm::tweens().fill(bar, 1.0f, 2.0f).setEase(bm::Ease::Linear).onComplete([] {
    // Every way here names where it goes; should none have (the screen opened on its own),
    // the menu is the way on, never a bar that stays full for ever.
    if (bm::scenes().buildIndexOf(sceneName) < 0) {
      bm::logWarning("LoadingMenu: no scene \"" + bm::printableText(sceneName, 80) + "\" to go to; going to the menu");
      bm::scenes().loadScene("MainMenu");
      return;
    }
    bm::scenes().loadScene(sceneName);
  });
}

}  // namespace game
