// Scene moves over the engine's scene service.
#include "game/flow/Navigation.h"

#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/LoadingSceneTavrel.h"

namespace game {

// Writes the target into a static that outlives the scene change, then asks for the in-between
// scene; replay goes by build index, the background move by name.
void GoThroughLoadingMenu(const std::string& sceneName) {
  LoadingSceneTavrel::sceneName = sceneName;
  bm::scenes().loadScene("LoadingMenu");
}

void GoThroughLoadingMenuAfter(bm::Behaviour& waiter, float wait, const std::string& sceneName) {
  if (wait <= 0 || !LoadingSceneTavrel::NextVisitShowsAdvert()) {
    GoThroughLoadingMenu(sceneName);
    return;
  }
  // Each press starts its own wait; the first to end leaves, and the scene change ends the rest.
  bm::routines().invoke(&waiter, wait, [sceneName] { GoThroughLoadingMenu(sceneName); });
}

void ReplayScene() { bm::scenes().loadScene(bm::scenes().activeBuildIndex()); }

void GoStraightTo(const std::string& sceneName) { bm::scenes().loadSceneAsync(sceneName); }

}  // namespace game
