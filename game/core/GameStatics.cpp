// Back to a fresh program: every static of the game's own behaviours.
#include "game/core/GameStatics.h"

#include "game/ads/AdNetworks.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/BgSoundController.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/flow/Loading.h"
#include "game/flow/LoadingSceneTavrel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/SafeArea.h"
#include "game/flow/SplashController.h"
#include "game/flow/StoredSettings.h"
#include "game/flow/_1MainMenu.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"
#include "game/world/TouchController.h"

namespace game {

// Empties the instance handles, lowers the locks, zeroes the counters and clears the event
// subscriber lists in one pass. A behaviour enabled at that moment loses its subscriptions and
// hears nothing until it subscribes again, so the call belongs before a scene loads.
void resetGameStatics() {
  // The next Instance() call builds a new manager with default flags; a reference taken earlier
  // dangles from here on.
  GameManager::instance.reset();

  MainScript::instance.reset();
  // clear() leaves the token counter running, so an old token handed back later cannot remove a
  // new subscriber.
  MainScript::OnMouseDown.clear();
  MainScript::OnMouseMoved.clear();
  MainScript::OnMouseEnded.clear();
  // A room without a background sprite would otherwise inherit the previous height.
  MainScript::maxHeightFromCenter = 0;

  SoundManager::instance.reset();
  // While empty, the next controller created becomes the kept one.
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

  LoadingSceneTavrel::sceneName.clear();
  LoadingSceneTavrel::AdsCounter = 0;
  Loading::SceneToLoad = 0;
  Loading::LoadingAd = false;
  Loading::AdsDisplayed = false;
  Loading::CounterforDisplayAds = 0;
  SplashController::instance.reset();
  _1MainMenu::GooglePackageLoc.clear();
  MainMenu::ExitIsOk = false;
  SafeAreaDetection::OnSafeAreaChanged.clear();
  RatePrompt::instance.reset();
  ParentalGate::instance.reset();
  resetStoredSettingsWarnings();
  MobAdsNetwork::instance.reset();
  MobAdsNetwork::OnRewardCompleted = nullptr;
  MobAdsNetwork::askParentToOpen = nullptr;
  AdNetworks::reset();
}

}  // namespace game
