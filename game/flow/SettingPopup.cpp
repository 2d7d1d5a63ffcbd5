// The settings panel's switches, pause and Home.
#include "game/flow/SettingPopup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/flow/Navigation.h"
#include "game/flow/StoredSettings.h"

namespace game {
namespace {

// Where each knob stands, in its switch's own coordinates.
constexpr bm::Vec2 kVolumeOn{125.7f, 142}, kVolumeOff{181, 142};
// The on and off places of a knob share the same height and differ in x: 125.7 is on and 181 is
// off, so switching off slides the knob 55.3 units to the right.
constexpr bm::Vec2 kMusicOn{125.7f, 132}, kMusicOff{181, 132};
constexpr bm::Vec2 kVibrationOn{125.7f, -235}, kVibrationOff{181, -235};

// Sets both positions, because a knob may or may not have a rectangle. A knob that is not bound is
// skipped, so a panel without one still works its switch. Depth is forced to 0.
void placeKnob(const bm::ObjectRef& knob, bm::Vec2 at) {
  auto* o = knob.get();
  if (!o) return;
  o->setLocalPosition({at.x, at.y, 0});
  // On the UI the rectangle, not the transform, says where a thing is drawn.
  if (auto* rt = o->getComponent<bm::RectTransform>()) rt->anchoredPosition = at;
}

void showSprite(const bm::Ref<bm::Image>& image, const bm::Sprite& s) {
  if (auto* i = image.get()) i->sprite = s;
}

// A channel that the room does not have is passed over, which lets callers list channels without
// checking each one first.
void setVolume(const bm::Ref<bm::AudioSource>& channel, float v) {
  if (auto* c = channel.get()) c->volume = v;
}

// The listener holds a handle to the panel instead of the raw pointer and resolves it at each
// press, so a press that comes after the panel has gone does nothing. The operation is a member
// pointer, so one helper serves all six buttons.
void bindButton(const bm::Ref<bm::Button>& button, SettingPopup* panel, void (SettingPopup::*op)()) {
  auto* b = button.get();
  if (!b) return;
  bm::Ref<SettingPopup> self(panel);
  b->addListener([self, op] {
    if (auto* p = self.get()) (p->*op)();
  });
}

void setInteractable(const bm::Ref<bm::Button>& b, bool on) {
  if (auto* x = b.get()) x->interactable = on;
}

}  // namespace

// The strings are the names the operations and fields are known by outside the code, so renaming a
// member here must leave its string alone. HomeBtn is declared with the scene it leads to;
// waitingforSound passes the same name, and the two have to change together.
void SettingPopup::declareFields(bm::Fields<SettingPopup>& f) {
  f.field("SettingPanelPopup", &SettingPopup::SettingPanelPopup)
      .field("SettingOpenButton", &SettingPopup::SettingOpenButton)
      .field("SettingCloseButton", &SettingPopup::SettingCloseButton)
      .field("HomeButton", &SettingPopup::HomeButton)
      .field("VolumeButton", &SettingPopup::VolumeButton)
      .field("VolumeText", &SettingPopup::VolumeText)
      .field("VolumeOn", &SettingPopup::VolumeOn)
      .field("VolumeOff", &SettingPopup::VolumeOff)
      .field("VolumeBtnPosition", &SettingPopup::VolumeBtnPosition)
      .field("MusicButton", &SettingPopup::MusicButton)
      .field("MusicText", &SettingPopup::MusicText)
      .field("MusicOn", &SettingPopup::MusicOn)
      .field("MusicOff", &SettingPopup::MusicOff)
      .field("MusicBtnPosition", &SettingPopup::MusicBtnPosition)
      .field("VibrationButton", &SettingPopup::VibrationButton)
      .field("VibrationText", &SettingPopup::VibrationText)
      .field("VibrationOn", &SettingPopup::VibrationOn)
      .field("VibrationOff", &SettingPopup::VibrationOff)
      .field("VibrationBtnPosition", &SettingPopup::VibrationBtnPosition)
      .field("VolumeTrack", &SettingPopup::VolumeTrack)
      .field("MusicTrack", &SettingPopup::MusicTrack)
      .field("VibrationTrack", &SettingPopup::VibrationTrack)
      .field("TrackOn", &SettingPopup::TrackOn)
      .field("TrackOff", &SettingPopup::TrackOff);
  // Bound in code at start; named too, so a scene's own button may call them.
  f.method("settingPanelOpen", &SettingPopup::settingPanelOpen)
      .method("settingPanelClose", &SettingPopup::settingPanelClose)
      .method("VolumeBtn", &SettingPopup::VolumeBtn)
      .method("MusicBtn", &SettingPopup::MusicBtn)
      .method("VibrationBtn", &SettingPopup::VibrationBtn)
      .move("HomeBtn", &SettingPopup::HomeBtn, "MainMenu")
      .method("BackBtnPress", &SettingPopup::BackBtnPress);
}

// Asks for activity in the hierarchy, so a panel that is switched on under an inactive parent
// counts as closed, as does a panel that was never bound.
bool SettingPopup::isOpen() const {
  auto* p = SettingPanelPopup.get();
  return p && p->activeInHierarchy();
}

// Puts the panel into its closed state first, then binds the buttons, then brings channels,
// sprites and knobs into line with the stored switches. The close button stays dead until
// settingPanelOpen enables it.
void SettingPopup::onStart() {
  if (auto* p = SettingPanelPopup.get()) p->setActive(false);
  setInteractable(SettingCloseButton, false);
  bindButton(MusicButton, this, &SettingPopup::MusicBtn);
  bindButton(VolumeButton, this, &SettingPopup::VolumeBtn);
  bindButton(VibrationButton, this, &SettingPopup::VibrationBtn);
  bindButton(HomeButton, this, &SettingPopup::HomeBtn);
  bindButton(SettingOpenButton, this, &SettingPopup::settingPanelOpen);
  bindButton(SettingCloseButton, this, &SettingPopup::settingPanelClose);
  setInteractable(SettingOpenButton, true);

  auto& store = bm::settings();
  // Logs the raw integers, before readStoredSwitch has brought them to 0 or 1, so an odd stored
  // value can be seen in the log.
  for (const char* k : {keys::IsFirstTime, keys::Music, keys::Volume, keys::Vibration})
    bm::logDebug(std::string("settings: ") + k + " = " + std::to_string(store.getInt(k)));

  // The key reads the other way round from its name: 1 means the settings have already been
  // initialised. A key that was never written reads as 0 and leads into this branch.
  if (readStoredSwitch(keys::IsFirstTime) != 1) {
    // Marks the store as initialised and turns all three switches on in one call. The branch then
    // returns without touching sprites or knobs, so on the first run the switches show as the
    // scene authored them, which has to be the on position.
    store.setInts({{keys::IsFirstTime, 1}, {keys::Music, 1}, {keys::Volume, 1}, {keys::Vibration, 1}});
    if (auto* s = SoundManager::instance.get()) {
      setVolume(s->effectSource, 1);
      setVolume(s->loopSource, 1);
      setVolume(s->OtherloopSource, 1);
    }
    setMusicVolume(1);
    return;
  }
  // With sound on, the loop channel is left at the volume the scene gave it (second argument
  // false); with sound off, it is silenced together with the others.
  if (readStoredSwitch(keys::Volume) == 1) {
    setSoundVolumes(1, false);
    showSprite(VolumeText, VolumeOn);
    showSprite(VolumeTrack, TrackOn);
    placeKnob(VolumeBtnPosition, kVolumeOn);
  } else {
    setSoundVolumes(0, true);
    showSprite(VolumeText, VolumeOff);
    showSprite(VolumeTrack, TrackOff);
    placeKnob(VolumeBtnPosition, kVolumeOff);
  }
  if (readStoredSwitch(keys::Music) == 1) {
    setMusicVolume(1);
    placeKnob(MusicBtnPosition, kMusicOn);
    showSprite(MusicText, MusicOn);
    showSprite(MusicTrack, TrackOn);
  } else {
    setMusicVolume(0);
    placeKnob(MusicBtnPosition, kMusicOff);
    showSprite(MusicText, MusicOff);
    showSprite(MusicTrack, TrackOff);
  }
  if (readStoredSwitch(keys::Vibration) == 1) {
    showSprite(VibrationText, VibrationOn);
    showSprite(VibrationTrack, TrackOn);
    placeKnob(VibrationBtnPosition, kVibrationOn);
  } else {
    showSprite(VibrationText, VibrationOff);
    showSprite(VibrationTrack, TrackOff);
    placeKnob(VibrationBtnPosition, kVibrationOff);
  }
}

// Does the volume part of onStart without a panel, and so touches no sprite or knob. With Volume
// stored as 0 and Music as 1, the effect and loop channels go to 0 and the music to 1. With sound
// on, the loop channel keeps the volume it has.
void SettingPopup::ApplyStoredVolumes() {
  if (readStoredSwitch(keys::IsFirstTime) != 1) return;
  const bool sound = readStoredSwitch(keys::Volume) == 1;
  if (auto* s = SoundManager::instance.get()) {
    setVolume(s->effectSource, sound ? 1.0f : 0.0f);
    if (!sound) setVolume(s->loopSource, 0);
  }
  setMusicVolume(readStoredSwitch(keys::Music) == 1 ? 1.0f : 0.0f);
}

// A panel that goes while open (the back key's own way out, a scene change from
// elsewhere) must not leave the next scene frozen and deaf to touches.
void SettingPopup::onDestroy() {
  // The flag is set by settingPanelOpen and cleared by closing or by Home. Without this check, a
  // closed panel leaving the scene would release a ForUI that some other screen had taken.
  if (!pausedByMe) return;
  pausedByMe = false;
  bm::gameTime().setTimeScale(1);
  GameManager::Instance().ForUI = false;
}

// Goes straight to the effect channel, so the click is heard at whatever volume the sound switch
// has left there. It is skipped when the manager, the channel or the clip is missing.
void SettingPopup::click() {
  auto* s = SoundManager::instance.get();
  if (!s) return;
  auto* e = s->effectSource.get();
  if (e && s->buttonClick) e->playOneShot(s->buttonClick);
}

// Sets the effect channel and the seven named loop channels to one volume. The main loop channel
// is separate because an open panel keeps it at 0: a caller turning sound on passes false so as
// not to wake it early.
void SettingPopup::setSoundVolumes(float v, bool loopToo) {
  auto* s = SoundManager::instance.get();
  if (!s) return;
  setVolume(s->effectSource, v);
  for (auto* ch : {&s->OtherloopSource, &s->batOtherloopSource, &s->fireOtherloopSource, &s->owlOtherloopSource,
                   &s->windOtherloopSource, &s->tvOtherloopSource, &s->CreepyHandOtherloopSource})
    setVolume(*ch, v);
  if (loopToo) setVolume(s->loopSource, v);
}

// The music object lives across scenes, so it is looked up by name each time.
void SettingPopup::setMusicVolume(float v) {
  // A scene started without the music object simply has no music to adjust; the stored switch is
  // still changed by the caller.
  auto* bg = bm::world().find("BgSound");
  if (!bg) return;
  if (auto* a = bg->getComponent<bm::AudioSource>()) a->volume = v;
}

void SettingPopup::settingPanelOpen() {
  auto& gm = GameManager::Instance();
  // ForUI is shared by the screens that hold input, so the panel will not open over another one.
  // It also makes a second press harmless, since the first one set ForUI.
  if (gm.ForUI) return;
  if (auto* p = SettingPanelPopup.get()) p->setActive(true);
  setInteractable(SettingCloseButton, true);
  click();
  // Mutes the room's loop while the panel is up. The stored switch is not changed, which is how
  // settingPanelClose knows what to restore.
  if (auto* s = SoundManager::instance.get()) setVolume(s->loopSource, 0);
  gm.ForUI = true;
  bm::gameTime().setTimeScale(0);
  // Records that the pause and the input hold belong to this panel, so onDestroy can undo them if
  // the scene goes before the panel is closed.
  pausedByMe = true;
}

// Undoes settingPanelOpen step by step: time scale, ownership flag, loop volume, input hold, close
// button, panel.
void SettingPopup::settingPanelClose() {
  bm::gameTime().setTimeScale(1);
  pausedByMe = false;
  click();
  // The volume comes from the store, not from a value saved at opening, so a sound switch changed
  // while the panel was open takes effect on the loop here.
  if (auto* s = SoundManager::instance.get()) setVolume(s->loopSource, readStoredSwitch(keys::Volume) == 1 ? 1.0f : 0.0f);
  auto& gm = GameManager::Instance();
  gm.ForUI = false;
  gm.HandlingInstrumentSounds = false;
  setInteractable(SettingCloseButton, false);
  if (auto* p = SettingPanelPopup.get()) p->setActive(false);
}

// Flips the stored switch and then brings channels, knob and sprites to the new state. The store
// is read anew at each press and no copy is kept in the panel, so what is shown and what is stored
// are changed in the same branch.
void SettingPopup::VolumeBtn() {
  click();
  if (readStoredSwitch(keys::Volume) == 1) {
    writeStoredSwitch(keys::Volume, 0);
    placeKnob(VolumeBtnPosition, kVolumeOff);
    setSoundVolumes(0, true);
    showSprite(VolumeText, VolumeOff);
    showSprite(VolumeTrack, TrackOff);
  } else {
    writeStoredSwitch(keys::Volume, 1);
    placeKnob(VolumeBtnPosition, kVolumeOn);
    setSoundVolumes(1, false);  // the loop channel waits for the panel to close
    showSprite(VolumeText, VolumeOn);
    showSprite(VolumeTrack, TrackOn);
  }
}

// Works as VolumeBtn does, but acts on the background music alone; the room's own channels are not
// touched.
void SettingPopup::MusicBtn() {
  click();
  if (readStoredSwitch(keys::Music) == 1) {
    writeStoredSwitch(keys::Music, 0);
    setMusicVolume(0);
    placeKnob(MusicBtnPosition, kMusicOff);
    showSprite(MusicText, MusicOff);
    showSprite(MusicTrack, TrackOff);
  } else {
    writeStoredSwitch(keys::Music, 1);
    setMusicVolume(1);
    placeKnob(MusicBtnPosition, kMusicOn);
    showSprite(MusicText, MusicOn);
    showSprite(MusicTrack, TrackOn);
  }
}

void SettingPopup::VibrationBtn() {
  click();
  if (readStoredSwitch(keys::Vibration) == 1) {
    writeStoredSwitch(keys::Vibration, 0);
    placeKnob(VibrationBtnPosition, kVibrationOff);
    showSprite(VibrationText, VibrationOff);
    showSprite(VibrationTrack, TrackOff);
  } else {
    writeStoredSwitch(keys::Vibration, 1);
    // Buzzes once as the switch goes on, so the player feels what was enabled. Turning it off
    // gives no buzz.
    bm::device().vibrate();
    placeKnob(VibrationBtnPosition, kVibrationOn);
    showSprite(VibrationText, VibrationOn);
    showSprite(VibrationTrack, TrackOn);
  }
}

// Releases the pause and the input hold at once and leaves a quarter of a second later, which
// gives the click time to be heard. With pausedByMe cleared, onDestroy has nothing left to undo
// when the scene goes.
void SettingPopup::HomeBtn() {
  click();
  bm::gameTime().setTimeScale(1);
  pausedByMe = false;
  GameManager::Instance().ForUI = false;
  bm::Ref<SettingPopup> self(this);
  bm::routines().invoke(this, 0.25f, [self] {
    if (auto* p = self.get()) p->waitingforSound();
  });
}

void SettingPopup::waitingforSound() {
  // Cleared a second time because something else may have taken ForUI during the quarter-second
  // wait, and the main menu should not start with input held.
  GameManager::Instance().ForUI = false;
  GoThroughLoadingMenu("MainMenu");
}

// Loads by build index and skips the loading screen. The time scale is not reset here: if the
// panel is open, pausedByMe is still set and onDestroy returns the scale to 1 as the scene goes.
void SettingPopup::BackBtnPress() {
  click();
  GameManager::Instance().ForUI = false;
  bm::scenes().loadScene(1);
}

}  // namespace game
