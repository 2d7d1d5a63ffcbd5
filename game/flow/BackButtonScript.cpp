// BackButtonScript: one background load per scene, however often the key comes.
#include "game/flow/BackButtonScript.h"

#include "engine/input/Input.h"
#include "game/flow/Navigation.h"

namespace game {

void BackButtonScript::declareFields(bm::Fields<BackButtonScript>& f) {
  f.sceneField("goToSceneName", &BackButtonScript::goToSceneName);
}

void BackButtonScript::onUpdate() {
  if (!bm::input().backPressed() || stop) return;
  stop = true;
  GoStraightTo(goToSceneName);
}

}  // namespace game
