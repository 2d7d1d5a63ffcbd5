// TEMPORARY until the flow lands: local stand-ins so the mini-games build on their own.
#include "game/minigames/MiniGameFlow.h"

#include "engine/scene/SceneManager.h"

namespace game {
void sceneStartPromptCalls() {}
void GoThroughLoadingMenu(const std::string& sceneName) { bm::scenes().loadScene(sceneName); }
void ReplayScene() { bm::scenes().loadScene(bm::scenes().activeBuildIndex()); }
}  // namespace game
