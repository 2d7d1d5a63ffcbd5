// The single GameManager.
#include "game/core/GameManager.h"

namespace game {

GameManager& GameManager::Instance() {
  if (!instance) instance = std::make_unique<GameManager>();
  return *instance;
}

}  // namespace game
