// The consent panel: asked once per installation, before adverts start, while the settings
// store has no "ConsentSet". A parent's yes (1) or no (0) is stored and either answer starts
// the advertising networks; only a yes lets adverts be personalised. The privacy panel opens
// and closes on request.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class ConcentAndPolicy : public bm::Behaviour {
 public:
  bm::ObjectRef consentPanel;
  bm::ObjectRef privacyPanel;

  static void declareFields(bm::Fields<ConcentAndPolicy>& f);
  void onStart() override;

  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

  // "ConsentSet" is also written as 1 by the in-game menu at every visit, so it cannot carry
  // the parent's answer on its own: the panel keeps that answer under a key of its own, and
  // only a yes given on the panel makes adverts personalised.
  static bool PersonalisedAdsAllowed();
  static constexpr const char* kConsentKey = "ConsentSet";
  static constexpr const char* kPersonalisedKey = "AdsPersonalised";

 private:
  void answer(int value);
};

}  // namespace game
