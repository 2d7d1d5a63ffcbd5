// The mini-games' scene-start calls into the rate prompt and the advertising manager.
#include "game/minigames/MiniGameFlow.h"

#include "game/ads/MobAdsNetwork.h"
#include "game/flow/RatePrompt.h"

namespace game {

void sceneStartPromptCalls() {
  RatePrompt::AddCustomEvent();
  RatePrompt::ShowIfReady();
  if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
}

}  // namespace game
