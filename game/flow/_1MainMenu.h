// The title screen, the first scene of the build: a Play button that slides in and pulses,
// a privacy pop-up, a rate button and an exit confirmation on the back key. Its pop-ups
// hold the input through ForUI. Links out go through the parental gate.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace game {

class _1MainMenu : public bm::Behaviour {
 public:
  static inline std::string GooglePackageLoc;

  bm::Ref<bm::Button> PlayBtn;
  bm::ObjectRef PrivacyPopup;
  bm::Ref<bm::Button> PolicyBtn;
  bm::Ref<bm::Button> PolicyOkBtn;
  bm::Ref<bm::Button> RateNow;
  std::string GooglePackage;
  bm::ObjectRef ExitPopup;
  bm::Ref<bm::Button> YesBtn;
  bm::Ref<bm::Button> NoBtn;

  static void declareFields(bm::Fields<_1MainMenu>& f);
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  void PlayBtnPress();
  void PolicyBtnPress();
  void PolicyOkBtnPress();
  void YesBtnPress();
  void NoBtnPress();
  void RateUsNow();
  void VisitWebsite();
  void VisitWebsitePolicy();

  bool popUpOpen() const;

 private:
  void click();
  void holdInput(bool on);
  bool holdsInput_ = false;  // this screen set ForUI (its Play wait or one of its pop-ups)
};

}  // namespace game
