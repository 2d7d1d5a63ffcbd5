// The settings panel of the menu and of every room: three switches (sound, music,
// vibration) kept in the settings store, a close button and Home. Open, it pauses the
// game (time scale 0) and holds the input (ForUI). Whenever a scene with the panel starts,
// the stored switches are applied to the room's channels and the background music.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

class SettingPopup : public bm::Behaviour {
 public:
  bm::ObjectRef SettingPanelPopup;
  bm::Ref<bm::Button> SettingOpenButton;
  bm::Ref<bm::Button> SettingCloseButton;
  bm::Ref<bm::Button> HomeButton;
  bm::Ref<bm::Button> VolumeButton;
  bm::Ref<bm::Image> VolumeText;
  bm::Sprite VolumeOn, VolumeOff;
  bm::ObjectRef VolumeBtnPosition;
  bm::Ref<bm::Button> MusicButton;
  bm::Ref<bm::Image> MusicText;
  bm::Sprite MusicOn, MusicOff;
  bm::ObjectRef MusicBtnPosition;
  bm::Ref<bm::Button> VibrationButton;
  bm::Ref<bm::Image> VibrationText;
  bm::Sprite VibrationOn, VibrationOff;
  bm::ObjectRef VibrationBtnPosition;
  // Each switch's track reads on or off at a glance, beside its knob: full colour with a
  // tick when on, grey with a cross when off. Optional.
  bm::Ref<bm::Image> VolumeTrack, MusicTrack, VibrationTrack;
  bm::Sprite TrackOn, TrackOff;

  static void declareFields(bm::Fields<SettingPopup>& f);

  void onStart() override;
  void onDestroy() override;

  void settingPanelOpen();
  void settingPanelClose();
  void VolumeBtn();
  void MusicBtn();
  void VibrationBtn();
  void HomeBtn();
  void waitingforSound();
  void BackBtnPress();

  // The panel is showing (the game is paused by it).
  bool isOpen() const;

  // The stored sound and music switches applied to this scene's channels and the music,
  // for a screen without a panel of its own (the title), so a grown-up who turned the
  // music off is not greeted by it the next time. Nothing before the first initialisation.
  static void ApplyStoredVolumes();

 private:
  void click();
  void setSoundVolumes(float v, bool loopToo);
  static void setMusicVolume(float v);
  bool pausedByMe = false;  // this panel set the time scale to 0 and holds ForUI
};

}  // namespace game
