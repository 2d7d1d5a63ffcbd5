// The grown-ups' corner of the in-game menu: behind the parental gate, reached by the small
// padlock button. It holds what is for grown-ups only: the advert consent (yes or no, and it
// can be changed), the privacy notice with the button to its web page, the rate link, and
// room for the house's own grown-ups' buttons. The child's settings (sound, music,
// vibration, Home) stay in the settings panel.
//
// While it is open it holds ForUI, and a grown-up counts as present: the consent's answers
// and the links inside it act at once instead of asking the gate again. Opening it counts as
// reading the privacy notice ("Privacy" = 1). The back key or its cross closes it.
#pragma once
#include "engine/core/StaticReset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace game {

class GrownUpsCorner : public bm::Behaviour {
 public:
  static inline bm::Ref<GrownUpsCorner> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bm::ObjectRef panel;
  bm::Ref<bm::Button> openButton;   // the padlock, where the child's screen has it
  bm::Ref<bm::Button> closeButton;

  static void declareFields(bm::Fields<GrownUpsCorner>& f);
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  // Asks the gate, and opens once it is passed. Nothing while another pop-up holds the input.
  void Open();
  void Close();
  // The two pages of the maker's site, opened at once (the corner is already behind the gate).
  void VisitWebsite();
  void VisitWebsitePolicy();
  bool isOpen() const { return open_; }

  // A grown-up is past the gate now: the corner of this scene is open.
  static bool GrownUpPresent();
  // The back key of this frame is the corner's (it is open, or it closed on it).
  static bool TakesBackKey();

 private:
  void show();
  void click();
  bool open_ = false;
  uint64_t backTakenFrame_ = ~0ull;
};

}  // namespace game
