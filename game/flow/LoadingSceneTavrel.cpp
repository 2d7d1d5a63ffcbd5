// The animated loading screen's passes: the plain one, and the advert pass in two halves.
#include "game/flow/LoadingSceneTavrel.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/ads/MobAdsNetwork.h"

namespace game {
namespace {

// Every way here names where it goes; should none have (the screen opened on its own), the
// menu is the way on, never a bar that stays full for ever.
void leave() {
  if (bm::scenes().buildIndexOf(LoadingSceneTavrel::sceneName) < 0) {
    bm::logWarning("LoadingMenu: no scene \"" + bm::printableText(LoadingSceneTavrel::sceneName, 80) +
                   "\" to go to; going to the menu");
    bm::scenes().loadScene("MainMenu");
    return;
  }
  bm::scenes().loadScene(LoadingSceneTavrel::sceneName);
}

}  // namespace

void LoadingSceneTavrel::declareFields(bm::Fields<LoadingSceneTavrel>& f) {
  f.field("fillBar", &LoadingSceneTavrel::fillBar).field("loadingAd", &LoadingSceneTavrel::loadingAd);
  f.method("ComplateLoading", &LoadingSceneTavrel::ComplateLoading);
}

bool LoadingSceneTavrel::advertReady() {
  auto* ads = MobAdsNetwork::Instance();
  return ads && ads->InterstitialReady();
}

bool LoadingSceneTavrel::NextVisitShowsAdvert() { return (AdsCounter + 1) % 2 == 0 && advertReady(); }

void LoadingSceneTavrel::onStart() {
  bm::scenes().markCurtain();
  if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
  ++AdsCounter;
  const bool advertPass = AdsCounter % 2 == 0;
  if (bm::device().networkReachable() && advertPass)
    if (auto* t = loadingAd.get()) t->text = "LOADING AD...";
  const bool showsAdvert = advertPass && advertReady();
  auto* bar = fillBar.get();
  if (!showsAdvert || !bar) {
    // Nothing to show: the request still goes out (with nothing ready it only asks the
    // networks to load again, for a later pass), and nothing waits for it.
    if (advertPass)
      if (auto* ads = MobAdsNetwork::Instance()) ads->ShowInterstitial();
    if (!bar) {
      leave();
      return;
    }
    bar->fillAmount = 0;
    bm::tweens().fill(bar, 1.0f, kPlainPassSeconds).setEase(bm::Ease::Linear).onComplete([] { leave(); });
    return;
  }
  bar->fillAmount = 0;
  bm::Ref<LoadingSceneTavrel> self(this);
  bm::tweens().fill(bar, 0.5f, kAdvertHalfSeconds).setEase(bm::Ease::Linear).onComplete([self] {
    auto* me = self.get();
    if (!me) return;
    if (auto* ads = MobAdsNetwork::Instance()) ads->ShowInterstitial();
    me->ComplateLoading();
  });
}

void LoadingSceneTavrel::ComplateLoading() {
  auto* bar = fillBar.get();
  if (!bar) return;
  bm::tweens().fill(bar, 1.0f, kAdvertHalfSeconds).setEase(bm::Ease::Linear).onComplete([] { leave(); });
}

}  // namespace game
