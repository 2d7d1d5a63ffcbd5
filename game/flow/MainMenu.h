// The in-game menu ("MainMenu"): Play into the yard, the settings panel, and an exit
// confirmation on the back key. The rate link and the privacy notice are for grown-ups and
// stand in the grown-ups' corner behind the parental gate (GrownUpsCorner.h); nothing waits
// between the child and Play.
#pragma once
#include "engine/core/StaticReset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

namespace game {

class MainMenu : public bm::Behaviour {
 public:
  static inline bool ExitIsOk = false;
  static inline bm::ResetWithEngine ExitIsOkReset{ExitIsOk};

  bm::ObjectRef PrivacyBox;
  bm::Ref<bm::Button> SettingButton;
  bm::Ref<bm::Button> PrivacyPolicy;
  bm::Ref<bm::Button> RateUs;

  static void declareFields(bm::Fields<MainMenu>& f);
  void onStart() override;
  void PlayFunction();
  void RateUsButton();
};

// The privacy notice's buttons: show it, and acknowledge it (stored for good).
class PrivacyPolicy : public bm::Behaviour {
 public:
  bm::ObjectRef privacyPanel;

  static void declareFields(bm::Fields<PrivacyPolicy>& f);
  void ShowPrivacy();
  void PrivacyOkay();
  // The two pages of the maker's site, behind the parental gate.
  void VisitWebsite();
  void VisitWebsitePolicy();
};

// The menu's exit confirmation, opened while the back key is down.
class ExitPopUp : public bm::Behaviour {
 public:
  bm::ObjectRef ExitPopBg;
  bm::ObjectRef playOfMainPage;
  bm::ObjectRef rateOfMainPage;
  bm::ObjectRef blackTexture;
  bm::Ref<bm::AudioSource> buttonAudioSource;
  bm::AudioClipPtr buttonClickSound;
  bm::ObjectRef SettingPannal;

  static void declareFields(bm::Fields<ExitPopUp>& f);
  void onStart() override;
  void onUpdate() override;
  void YesButton();
  void NoButton();

 private:
  void click();
};

// Carried by a scene only for its scene-start calls to the rate prompt and the banner.
class MyRateOne : public bm::Behaviour {
 public:
  void onStart() override;
};

}  // namespace game
