// LoadNextScene: binds its own button at scene start.
#include "game/flow/LoadNextScene.h"

#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/Loading.h"

namespace game {

// Connects the button on the same object to clickMe, which plays the click and asks the simple
// loading screen for SceneToLoad.
void LoadNextScene::declareFields(bm::Fields<LoadNextScene>& f) {
  f.field("SceneToLoad", &LoadNextScene::SceneToLoad).field("IsSetting", &LoadNextScene::IsSetting);
  f.method("clickMe", &LoadNextScene::clickMe);
}

void LoadNextScene::onStart() {
  myButton = bm::Ref<bm::Button>(getComponent<bm::Button>());
  // The listener holds a Ref instead of `this`, so a click that comes after this object is gone
  // finds null and does nothing.
  bm::Ref<LoadNextScene> self(this);
  if (auto* b = myButton.get()) b->addListener([self] {
      if (auto* me = self.get()) me->clickMe();
    });
}

void LoadNextScene::clickMe() {
  // Without IsSetting the level chosen earlier stays as it was.
  if (IsSetting) GameManager::Instance().SelectedLevel = SceneToLoad;
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->SelectClick);
  Loading::LoadingScene(SceneToLoad);
}

}  // namespace game
