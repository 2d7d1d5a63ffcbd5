// Back to a fresh program: every static of the game's own behaviours.
#include "game/core/GameStatics.h"

#include "game/ads/AdNetworks.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/BgSoundController.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"
#include "game/world/TouchController.h"

namespace game {

// Puts the static state of the game's behaviours back to its starting values: instance references
// are emptied, the touch events lose their subscribers, and flags and numbers return to zero or
// false.
void resetGameStatics() {
  // Destroys the manager object itself; the next Instance() call builds one with default flags, so
  // a reference kept across this call must not be used.
  GameManager::instance.reset();

  MainScript::instance.reset();
  // clear() leaves the event's token counter running, so a token kept from before matches no later
  // subscription.
  MainScript::OnMouseDown.clear();
  MainScript::OnMouseMoved.clear();
  MainScript::OnMouseEnded.clear();
  MainScript::maxHeightFromCenter = 0;

  SoundManager::instance.reset();
  BgSoundController::instance.reset();

  ItemMover::instance.reset();
  ItemMover::selectedItem.reset();
  ItemMover::previousPosition = {};
  ItemMover::stop = false;

  CameraController::instance.reset();
  CameraController::stop = false;

  CharacterBarController::instance.reset();

  TouchController::instance.reset();
  TouchController::IsStop = false;
  TouchController::touches.clear();

  MobAdsNetwork::instance.reset();
  MobAdsNetwork::OnRewardCompleted = nullptr;
  MobAdsNetwork::askParentToOpen = nullptr;
  AdNetworks::reset();
}

}  // namespace game
