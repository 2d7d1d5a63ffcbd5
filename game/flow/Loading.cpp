// The simple loading screen: its bar, its captions and its advert counter.
#include "game/flow/Loading.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"

namespace game {

void Loading::declareFields(bm::Fields<Loading>& f) {
  f.field("LoadingText", &Loading::LoadingText)
      .field("LoadingAdText", &Loading::LoadingAdText)
      .field("Bar", &Loading::Bar);
}

void Loading::LoadingScene(int sceneNumber) {
  SceneToLoad = sceneNumber;
  bm::scenes().loadScene("Loading");
  ++CounterforDisplayAds;
  if (CounterforDisplayAds == 2) {
    CounterforDisplayAds = 0;
    LoadingAd = true;
  } else {
    LoadingAd = false;
  }
}

void Loading::onStart() {
  bm::scenes().markCurtain();
  bm::SceneObject* caption = bm::device().networkReachable() && LoadingAd ? LoadingAdText.get() : LoadingText.get();
  if (caption) caption->setActive(true);
  AdsDisplayed = false;
  isLoading = true;
}

void Loading::onUpdate() {
  auto* bar = Bar.get();
  if (!isLoading || !bar || bar->fillAmount >= 1) return;
  bar->fillAmount = std::clamp(bar->fillAmount + bm::gameTime().deltaTime() / kPassSeconds, 0.0f, 1.0f);
  if (bar->fillAmount >= 0.4f && !AdsDisplayed) {
    AdsDisplayed = true;
    showAds();
  }
  if (bar->fillAmount == 1) {
    isLoading = false;
    bm::tweens().killAll();
    GameManager::Instance().ForUI = false;
    // A build index outside the catalogue (a button set up wrong) must not leave the child
    // on a full bar for ever: the menu is the way on.
    if (bm::scenes().sceneName(SceneToLoad).empty()) {
      bm::logWarning("Loading: no scene at build index " + std::to_string(SceneToLoad) + "; going to the menu");
      bm::scenes().loadScene("MainMenu");
      return;
    }
    bm::scenes().loadScene(SceneToLoad);
  }
}

// The simple screen's advert hook: this pass only announces the advert; the full-screen
// one is asked for by the animated screen.
void Loading::showAds() {}

}  // namespace game
