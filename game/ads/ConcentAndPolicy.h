// The advert consent: may the advert networks pick adverts for this device? Only a grown-up
// answers it: it stands in the grown-ups' corner behind the parental gate, and an answer given
// anywhere else asks the gate first, so a child's tap on the tick never stores a yes. Until a
// grown-up has said yes every advert request is non-personalised. Either answer starts the
// advertising networks. The answer can be changed at any later visit; a mark shows which one
// stands. The privacy panel opens and closes on request.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class ConcentAndPolicy : public bm::Behaviour {
 public:
  bm::ObjectRef consentPanel;
  bm::ObjectRef privacyPanel;
  bm::ObjectRef yesMark;  // shown while the stored answer is yes
  bm::ObjectRef noMark;   // shown while the stored answer is no

  static void declareFields(bm::Fields<ConcentAndPolicy>& f);
  void onStart() override;

  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

  // "ConsentSet" is also written as 1 by the in-game menu at every visit, so it cannot carry
  // the parent's answer on its own: the panel keeps that answer under a key of its own, and
  // only a yes given past the gate makes adverts personalised.
  static bool PersonalisedAdsAllowed();
  static constexpr const char* kConsentKey = "ConsentSet";
  static constexpr const char* kPersonalisedKey = "AdsPersonalised";

 private:
  void ask(int value);
  void answer(int value);
  void showAnswer();
};

}  // namespace game
