// The in-game menu, its privacy notice, its exit confirmation, and MyRateOne.
#include "game/flow/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/Navigation.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/StoredSettings.h"

namespace game {
namespace {
// Runs the in-game menu: Play leaves for the yard, the back key brings up an exit confirmation,
// and the links out go through ParentalGate. Its behaviours share MainMenu::ExitIsOk:
// MainMenu::onStart sets it, PrivacyPolicy clears it while the notice is up, and
// ExitPopUp::onUpdate opens nothing while it is false. The helpers here check each handle before
// use, so a scene that leaves one unset skips that step.
void show(const bm::ObjectRef& o, bool on) {
  if (auto* x = o.get()) x->setActive(on);
}
void setInteractable(const bm::Ref<bm::Button>& b, bool on) {
  if (auto* x = b.get()) x->interactable = on;
}
// Takes the clip as a pointer to member, so it is read from SoundManager after the instance is
// known to exist; without one nothing plays.
void effect(bm::AudioClipPtr SoundManager::*clip) {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->*clip);
}
}  // namespace

// ---- MainMenu ----
void MainMenu::declareFields(bm::Fields<MainMenu>& f) {
  f.field("PrivacyBox", &MainMenu::PrivacyBox)
      .field("SettingButton", &MainMenu::SettingButton)
      .field("PrivacyPolicy", &MainMenu::PrivacyPolicy)
      .field("RateUs", &MainMenu::RateUs);
  f.move("PlayFunction", &MainMenu::PlayFunction, "OutDoorScene").method("RateUsButton", &MainMenu::RateUsButton);
}

void MainMenu::onStart() {
  setInteractable(SettingButton, true);
  setInteractable(PrivacyPolicy, true);
  setInteractable(RateUs, true);
  bm::device().setScreenSleep(false);
  bm::input().setMultiTouchEnabled(false);
  show(PrivacyBox, false);
  writeStoredSwitch(keys::ConsentSet, 1);
  auto* ads = MobAdsNetwork::Instance();
  if (ads) {
    if (ads->initialized) ads->ShowBanner();
    else ads->InitializeAds();
  }
  // The privacy notice is for grown-ups and stands in their corner, behind the gate: it is
  // never put between the child and Play, so the exit confirmation is offered from the first
  // visit on.
  ExitIsOk = true;
  if (ads && !ads->initialized) ads->InitializeAds();
}

// Locks the three buttons first, because the scene may stay up for two more seconds when an advert
// is due. With none due the move starts at once.
void MainMenu::PlayFunction() {
  setInteractable(SettingButton, false);
  setInteractable(PrivacyPolicy, false);
  setInteractable(RateUs, false);
  effect(&SoundManager::PlayGamesound);
  GoThroughLoadingMenuAfter(*this, 2.0f, "OutDoorScene");
}

// ApplicationId gives an empty string in a scene with no gate, but OpenStorePage refuses there
// too, so that empty id opens nothing.
void MainMenu::RateUsButton() {
  effect(&SoundManager::NormalButtonSound);
  ParentalGate::OpenStorePage(ParentalGate::ApplicationId());
}

// ---- PrivacyPolicy ----
void PrivacyPolicy::declareFields(bm::Fields<PrivacyPolicy>& f) {
  f.field("privacyPanel", &PrivacyPolicy::privacyPanel);
  f.method("ShowPrivacy", &PrivacyPolicy::ShowPrivacy)
      .method("PrivacyOkay", &PrivacyPolicy::PrivacyOkay)
      .method("VisitWebsite", &PrivacyPolicy::VisitWebsite)
      .method("VisitWebsitePolicy", &PrivacyPolicy::VisitWebsitePolicy);
}

// ExitIsOk goes false before the panel shows, so the back key cannot lay the exit confirmation
// over the notice. PrivacyOkay has to set it again, or the confirmation stays off until the menu
// next starts.
void PrivacyPolicy::ShowPrivacy() {
  effect(&SoundManager::NormalButtonSound);
  MainMenu::ExitIsOk = false;
  show(privacyPanel, true);
}

void PrivacyPolicy::PrivacyOkay() {
  effect(&SoundManager::buttonClick);
  writeStoredSwitch(keys::Privacy, 1);
  show(privacyPanel, false);
  MainMenu::ExitIsOk = true;
}

void PrivacyPolicy::VisitWebsite() {
  effect(&SoundManager::buttonClick);
  ParentalGate::OpenSitePage("/privacy-policy.html");
}

void PrivacyPolicy::VisitWebsitePolicy() {
  effect(&SoundManager::buttonClick);
  ParentalGate::OpenSitePage("/index.html");
}

// ---- ExitPopUp ----
void ExitPopUp::declareFields(bm::Fields<ExitPopUp>& f) {
  f.field("ExitPopBg", &ExitPopUp::ExitPopBg)
      .field("playOfMainPage", &ExitPopUp::playOfMainPage)
      .field("rateOfMainPage", &ExitPopUp::rateOfMainPage)
      .field("blackTexture", &ExitPopUp::blackTexture)
      .field("buttonAudioSource", &ExitPopUp::buttonAudioSource)
      .field("buttonClickSound", &ExitPopUp::buttonClickSound)
      .field("SettingPannal", &ExitPopUp::SettingPannal);
  f.method("YesButton", &ExitPopUp::YesButton).method("NoButton", &ExitPopUp::NoButton);
}

void ExitPopUp::onStart() {
  show(ExitPopBg, false);
  show(blackTexture, false);
}

void ExitPopUp::onUpdate() {
  if (!MainMenu::ExitIsOk || !bm::input().backPressed()) return;
  // Under the gate or the grown-ups' corner the key closes that, and nothing opens beneath.
  if (ParentalGate::TakesBackKey()) return;
  // A second press while the confirmation is up changes nothing; NoButton is what takes it down.
  if (ExitPopBg && ExitPopBg->activeSelf()) return;
  if (SettingPannal && SettingPannal->activeInHierarchy()) return;
  bm::logDebug("Exit Button Pressed");
  show(ExitPopBg, true);
  show(blackTexture, true);
  show(playOfMainPage, false);
  show(rateOfMainPage, false);
}

void ExitPopUp::click() {
  if (auto* a = buttonAudioSource.get(); a && buttonClickSound) a->playOneShot(buttonClickSound);
}

void ExitPopUp::YesButton() {
  click();
  bm::device().quit();
}

// Undoes the four switches onUpdate made. An object added to one list belongs in the other, or it
// stays hidden after a No.
void ExitPopUp::NoButton() {
  click();
  show(ExitPopBg, false);
  show(blackTexture, false);
  show(playOfMainPage, true);
  show(rateOfMainPage, true);
}

// ---- MyRateOne ----
void MyRateOne::onStart() {
  // Counting comes first, so this scene start is already in the count when the prompt decides.
  RatePrompt::AddCustomEvent();
  RatePrompt::ShowIfReady();
  if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
}

}  // namespace game
