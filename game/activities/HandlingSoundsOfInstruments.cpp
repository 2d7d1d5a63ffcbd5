// HandlingSoundsOfInstruments: the holder's tune follows what it holds and the music setting.
#include "game/activities/HandlingSoundsOfInstruments.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/flow/StoredSettings.h"

namespace game {

namespace {
bool musicOn() { return readStoredSwitch(keys::Music) == 1; }
}  // namespace

void HandlingSoundsOfInstruments::declareFields(bm::Fields<HandlingSoundsOfInstruments>& f) {
  f.field("myAudio", &HandlingSoundsOfInstruments::myAudio)
      .field("isPlayOnAwake", &HandlingSoundsOfInstruments::isPlayOnAwake);
}

void HandlingSoundsOfInstruments::onStart() {
  if (!myAudio) myAudio = getComponent<bm::AudioSource>();
  if (auto* a = myAudio.get()) {
    if (isPlayOnAwake) a->volume = 0;
    else a->playOnAwake = false;
  }
  checkOnMusicOn = false;
  started_ = true;
}

// On: play (a holder that starts and stops its tune) and full volume. Off: the reverse.
void HandlingSoundsOfInstruments::follow(bool on) {
  auto* a = myAudio.get();
  if (!a) return;
  if (!isPlayOnAwake) {
    if (on && !a->isPlaying()) a->play();
    if (!on) a->stop();
  }
  a->volume = on ? 1.0f : 0.0f;
}

void HandlingSoundsOfInstruments::onEnable() {
  if (!started_ || obj().childCount() == 0) return;
  follow(musicOn());
}

void HandlingSoundsOfInstruments::onUpdate() {
  bm::SceneObject& me = obj();
  if (!hasChild && me.childCount() > 0) {
    hasChild = true;
    if (musicOn()) follow(true);
    checkOnMusicOn = true;
  }
  if (hasChild && me.childCount() == 0) {
    hasChild = false;
    follow(false);
    checkOnMusicOn = false;
  }
  if (!hasChild) return;
  // While the game asks the instruments to hush, they do; afterwards, and whenever the music
  // switch changes while an instrument lies here (the settings panel), the tune follows the
  // setting again, so "music off" silences the instruments at once.
  if (GameManager::Instance().HandlingInstrumentSounds) {
    if (auto* a = myAudio.get()) a->volume = 0;
    checkOnMusicOn = false;
    return;
  }
  const bool want = musicOn();
  auto* a = myAudio.get();
  if (!checkOnMusicOn || (a && (a->volume > 0) != want)) {
    follow(want);
    checkOnMusicOn = true;
  }
}

}  // namespace game
