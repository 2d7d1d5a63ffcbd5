// The advert consent's answers, each given by a grown-up past the gate.
#include "game/ads/ConcentAndPolicy.h"

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/flow/ParentalGate.h"

namespace game {

void ConcentAndPolicy::declareFields(bm::Fields<ConcentAndPolicy>& f) {
  f.field("consentPanel", &ConcentAndPolicy::consentPanel)
      .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
      .field("yesMark", &ConcentAndPolicy::yesMark)
      .field("noMark", &ConcentAndPolicy::noMark)
      .method("Accept", &ConcentAndPolicy::Accept)
      .method("Decline", &ConcentAndPolicy::Decline)
      .method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
      .method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

// A missing answer reads as 0, so adverts stay non-personalised until Accept has stored a 1.
bool ConcentAndPolicy::PersonalisedAdsAllowed() { return bm::settings().getInt(kPersonalisedKey, 0) == 1; }

// The question never puts itself in front of the child: it is shown where it stands (behind
// the gate), and only starts the networks when an answer is already stored.
void ConcentAndPolicy::onStart() {
  if (bm::settings().hasKey(kConsentKey))
    if (auto* m = MobAdsNetwork::Instance()) m->InitializeAds();
  showAnswer();
}

void ConcentAndPolicy::showAnswer() {
  auto& s = bm::settings();
  const bool answered = s.hasKey(kPersonalisedKey);
  const bool yes = answered && s.getInt(kPersonalisedKey, 0) == 1;
  if (auto* y = yesMark.get()) y->setActive(yes);
  if (auto* n = noMark.get()) n->setActive(answered && !yes);
}

void ConcentAndPolicy::ask(int value) {
  bm::Ref<ConcentAndPolicy> self(this);
  if (!ParentalGate::ForGrownUps([self, value] {
        if (auto* c = self.get()) c->answer(value);
      }))
    bm::logDebug("ConcentAndPolicy: no parental gate here, so the answer is not taken");
}

void ConcentAndPolicy::answer(int value) {
  bm::settings().setInt(kPersonalisedKey, value);
  bm::settings().setInt(kConsentKey, value);
  showAnswer();
  if (auto* m = MobAdsNetwork::Instance()) m->InitializeAds();
  else bm::logDebug("ConcentAndPolicy: no advertising manager yet; it starts the networks when it comes");
}

void ConcentAndPolicy::Accept() { ask(1); }
void ConcentAndPolicy::Decline() { ask(0); }

void ConcentAndPolicy::ShowPrivacy() {
  if (privacyPanel) privacyPanel->setActive(true);
}

void ConcentAndPolicy::PrivacyOkay() {
  if (privacyPanel) privacyPanel->setActive(false);
}

}  // namespace game
