// The consent panel's answers.
#include "game/ads/ConcentAndPolicy.h"

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "game/ads/MobAdsNetwork.h"

namespace game {

void ConcentAndPolicy::declareFields(bm::Fields<ConcentAndPolicy>& f) {
  f.field("consentPanel", &ConcentAndPolicy::consentPanel)
      .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
      .method("Accept", &ConcentAndPolicy::Accept)
      .method("Decline", &ConcentAndPolicy::Decline)
      .method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
      .method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

// A missing answer reads as 0, so adverts stay non-personalised until Accept has stored a 1.
bool ConcentAndPolicy::PersonalisedAdsAllowed() { return bm::settings().getInt(kPersonalisedKey, 0) == 1; }

void ConcentAndPolicy::onStart() {
  // What counts is that the key exists, not its value: a stored 0 is an answer too, and the panel
  // stays closed.
  if (bm::settings().hasKey(kConsentKey)) {
    if (auto* m = MobAdsNetwork::Instance()) m->InitializeAds();
    if (consentPanel) consentPanel->setActive(false);
  } else {
    if (consentPanel) consentPanel->setActive(true);
  }
}

void ConcentAndPolicy::answer(int value) {
  // Both keys are written before InitializeAds, because that call may build requests at once and
  // makeRequest reads the personalised key for each of them. Accept stores 1 and so turns
  // nonPersonalised off; Decline stores 0 and leaves it on.
  bm::settings().setInt(kPersonalisedKey, value);
  bm::settings().setInt(kConsentKey, value);
  if (consentPanel) consentPanel->setActive(false);
  if (auto* m = MobAdsNetwork::Instance()) m->InitializeAds();
  else bm::logInfo("ConcentAndPolicy: no advertising manager yet; it starts the networks when it comes");
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }

void ConcentAndPolicy::ShowPrivacy() {
  if (privacyPanel) privacyPanel->setActive(true);
}

void ConcentAndPolicy::PrivacyOkay() {
  if (privacyPanel) privacyPanel->setActive(false);
}

}  // namespace game
