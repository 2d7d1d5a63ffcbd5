// The title screen's buttons, pulses and back key.
#include "game/flow/_1MainMenu.h"

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/Loading.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/SettingPopup.h"

namespace game {
namespace {

// The listener resolves its handle at each press, so a button that outlives the menu calls
// nothing. Buttons that are not bound are skipped.
void bindButton(const bm::Ref<bm::Button>& button, _1MainMenu* menu, void (_1MainMenu::*op)()) {
  auto* b = button.get();
  if (!b) return;
  bm::Ref<_1MainMenu> self(menu);
  b->addListener([self, op] {
    if (auto* m = self.get()) (m->*op)();
  });
}

void show(const bm::ObjectRef& o, bool on) {
  if (auto* x = o.get()) x->setActive(on);
}

}  // namespace

void _1MainMenu::declareFields(bm::Fields<_1MainMenu>& f) {
  f.field("PlayBtn", &_1MainMenu::PlayBtn)
      .field("PrivacyPopup", &_1MainMenu::PrivacyPopup)
      .field("PolicyBtn", &_1MainMenu::PolicyBtn)
      .field("PolicyOkBtn", &_1MainMenu::PolicyOkBtn)
      .field("RateNow", &_1MainMenu::RateNow)
      .field("GooglePackage", &_1MainMenu::GooglePackage)
      .field("ExitPopup", &_1MainMenu::ExitPopup)
      .field("YesBtn", &_1MainMenu::YesBtn)
      .field("NoBtn", &_1MainMenu::NoBtn);
  f.method("PlayBtnPress", &_1MainMenu::PlayBtnPress)
      .method("PolicyBtnPress", &_1MainMenu::PolicyBtnPress)
      .method("PolicyOkBtnPress", &_1MainMenu::PolicyOkBtnPress)
      .method("YesBtnPress", &_1MainMenu::YesBtnPress)
      .method("NoBtnPress", &_1MainMenu::NoBtnPress)
      .method("RateUsNow", &_1MainMenu::RateUsNow)
      .method("VisitWebsite", &_1MainMenu::VisitWebsite)
      .method("VisitWebsitePolicy", &_1MainMenu::VisitWebsitePolicy);
}

// Looks at what is really on screen, unlike ForUI, which is also held during the wait after Play.
// An unbound pop-up counts as closed.
bool _1MainMenu::popUpOpen() const {
  auto open = [](const bm::ObjectRef& o) { return o && o->activeInHierarchy(); };
  return open(PrivacyPopup) || open(ExitPopup);
}

void _1MainMenu::onStart() {
  // Copies the scene's value into a static, where it can be read without a menu object; RateUsNow
  // takes it from there.
  GooglePackageLoc = GooglePackage;
  auto& gm = GameManager::Instance();
  // The title starts with input free, whatever the scene before it left behind. This comes before
  // the buttons are bound, since Play and Policy ignore presses while ForUI is set.
  gm.ForUI = false;
  bm::device().setScreenSleep(false);
  bm::input().setMultiTouchEnabled(false);
  gm.SelectedLevel = 0;
  SettingPopup::ApplyStoredVolumes();
  bindButton(PlayBtn, this, &_1MainMenu::PlayBtnPress);
  bindButton(PolicyBtn, this, &_1MainMenu::PolicyBtnPress);
  bindButton(PolicyOkBtn, this, &_1MainMenu::PolicyOkBtnPress);
  bindButton(RateNow, this, &_1MainMenu::RateUsNow);
  bindButton(YesBtn, this, &_1MainMenu::YesBtnPress);
  bindButton(NoBtn, this, &_1MainMenu::NoBtnPress);
  if (auto* no = NoBtn.get())
    bm::tweens().scale(no->object(), {1.1f, 1.1f, 1.1f}, 0.5f).setEase(bm::Ease::Linear).setLoops(-1, bm::LoopType::Yoyo);
  if (auto* play = PlayBtn.get()) {
    bm::SceneObject* o = play->object();
    bm::ObjectRef ref(o);
    // Starts once the slide has ended, so Play arrives at full size and then swings between its
    // own scale and 0.6 without end. It holds a handle because the button may be gone by that
    // time.
    auto pulse = [ref] {
      if (auto* p = ref.get()) bm::tweens().scale(p, {0.6f, 0.6f, 1}, 0.8f).setLoops(-1, bm::LoopType::Yoyo);
    };
    const bm::Vec2 to{26, -240};
    if (auto* rt = o->getComponent<bm::RectTransform>()) {
      // A button on the UI is placed by its rectangle: slide that.
      const bm::Vec2 from = rt->anchoredPosition;
      bm::Ref<bm::RectTransform> r(rt);
      // Animates a plain number from 0 to 1 over one second and mixes the two positions by it.
      // From a start of y -640 to the target -240, halfway through (t = 0.5) the button stands at
      // -640 + 400 * 0.5 = -440.
      bm::tweens()
          .value(o, 0, 1, 1.0f, [r, from, to](float t) {
            if (auto* x = r.get()) x->anchoredPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
          })
          .onComplete(pulse);
    } else {
      bm::tweens().moveLocal(o, {to.x, to.y, 0}, 1.0f).onComplete(pulse);
    }
  }
}

void _1MainMenu::onUpdate() {
  // The engine reports the back key as one event as it comes up, so this is its release.
  if (!bm::input().backPressed()) return;
  auto& gm = GameManager::Instance();
  // Under a grown-ups' pop-up the key is the pop-up's (it closes it): no confirmation may
  // open hidden beneath it and be found waiting when it goes.
  if (gm.ForUI || ParentalGate::TakesBackKey()) return;
  // Input is held before the pop-up appears, so a further back press stops at the ForUI check
  // above instead of opening it again. NoBtnPress lets go.
  holdInput(true);
  click();
  show(ExitPopup, true);
}

// Changes the shared flag and this screen's own record together. Setting ForUI directly would
// leave holdsInput_ behind, and onDestroy would then release too much or too little.
void _1MainMenu::holdInput(bool on) {
  GameManager::Instance().ForUI = on;
  holdsInput_ = on;
}

// The title can go while it holds the input (its Play wait ends in a load; a scene change
// from outside the flow): the next screen must not start with taps ignored.
void _1MainMenu::onDestroy() {
  if (holdsInput_) GameManager::Instance().ForUI = false;
  holdsInput_ = false;
}

void _1MainMenu::click() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->buttonClick);
}

// Holds input for the second in which the voice clip plays, so a second tap on Play, a tap on
// Policy or the back key cannot act while the load is already on its way.
void _1MainMenu::PlayBtnPress() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI) return;
  holdInput(true);
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->LetsPlay);
  bm::Ref<_1MainMenu> self(this);
  bm::routines().invoke(this, 1.0f, [self] {
    // Input is released before the load so that the next scene does not start deaf. The tweens are
    // stopped next because the pulses of Play and No loop forever and would not end by themselves.
    if (auto* me = self.get()) me->holdInput(false);
    bm::tweens().killAll();
    Loading::LoadingScene(1);
  });
}

// Refuses while anything holds input, so the privacy pop-up cannot open over the exit
// confirmation. PolicyOkBtnPress is its counterpart and releases the hold.
void _1MainMenu::PolicyBtnPress() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI) return;
  holdInput(true);
  click();
  show(PrivacyPopup, true);
}

void _1MainMenu::PolicyOkBtnPress() {
  holdInput(false);
  click();
  show(PrivacyPopup, false);
}

// The input hold taken with the exit pop-up is kept, so Play and Policy stay dead while the
// program closes.
void _1MainMenu::YesBtnPress() {
  click();
  bm::device().quit();
}

void _1MainMenu::NoBtnPress() {
  click();
  show(ExitPopup, false);
  holdInput(false);
}

// The store page is asked for through the parental gate, never opened directly from here.
void _1MainMenu::RateUsNow() {
  click();
  ParentalGate::OpenStorePage(GooglePackageLoc);
}

void _1MainMenu::VisitWebsite() {
  click();
  ParentalGate::OpenSitePage("/privacy-policy.html");
}

void _1MainMenu::VisitWebsitePolicy() {
  click();
  ParentalGate::OpenSitePage("/index.html");
}

}  // namespace game
