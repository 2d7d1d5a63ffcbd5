// The single GameManager.
#include "game/core/GameManager.h"

namespace game {

std::unique_ptr<GameManager> GameManager::instance;

GameManager& GameManager::Instance() {
  if (!instance) instance = std::make_unique<GameManager>();
  return *instance;
}

}  // namespace game
