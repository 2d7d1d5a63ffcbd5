// The mini-games' scene-start calls: the rate prompt, the advertising manager, the sound switches.
#include "game/minigames/MiniGameFlow.h"

#include "game/ads/MobAdsNetwork.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/SettingPopup.h"

namespace game {

void sceneStartPromptCalls() {
  RatePrompt::AddCustomEvent();
  RatePrompt::ShowIfReady();
  if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
}

void applyStoredSwitches() { SettingPopup::ApplyStoredVolumes(); }

}  // namespace game
