// AudioSource: the scene-side face of a sound channel; the audio service does the playing.
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace bm {

void AudioSource::declareFields(Fields<AudioSource>& f) {
  f.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      // For content (button clicks, animation events).
      .method("Play", &AudioSource::play)
      .method("Stop", &AudioSource::stop);
}

void AudioSource::play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    logDebug("audio: \"" + (object() ? object()->path() : std::string("?")) + "\" is disabled; play() ignored");
    return;
  }
  auto& a = audio();
  if (mainVoice_) a.stopVoice(mainVoice_);
  mainVoice_ = a.startVoice(*this, clip, 1, loop, false);
}

void AudioSource::stop() {
  if (!mainVoice_) return;
  audio().stopVoice(mainVoice_);
  mainVoice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!mainVoice_ || !isActiveAndEnabled()) return false;
  return audio().voicePlaying(mainVoice_);
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  audio().startVoice(*this, oneShot, volumeScale, false, true);
}

void AudioSource::onEnable() {
  if (awoken_) return;
  awoken_ = true;
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  // No call into the service here: this also runs while the engine is being torn down.
  // A new epoch is enough for the service to drop this source's voices at its next pass.
  ++epoch_;
  mainVoice_ = 0;
}

}  // namespace bm
