// A sound channel on a scene object: one main clip (play, stop, loop) plus any number of
// overlapping one-shots. Background music is a looping AudioSource on a persistent object.
//
// Disabling or destroying the source silences everything it started. Changing `clip`, `loop`
// takes effect at the next play(); `volume` and `mute` apply to what is playing every frame.
#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace bm {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` when first enabled, if it has one
  bool mute = false;

  static void declareFields(Fields<AudioSource>& f);

  // Restarts the main clip from its beginning (nothing without a clip).
  void play();
  void stop();
  // True while the main clip plays (one-shots do not count).
  bool isPlaying() const;
  // Plays a clip once on a free channel, overlapping whatever already plays.
  void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

  // The volume the source's channels play at now: 0 when muted.
  float effectiveVolume() const { return mute ? 0.0f : volume; }
  // Bumped whenever the source is disabled: the audio service drops voices of older epochs.
  uint32_t epoch() const { return epoch_; }

  void onEnable() override;
  void onDisable() override;

 private:
  uint64_t mainVoice_ = 0;  // 0: none
  uint32_t epoch_ = 0;
  bool awoken_ = false;
};

}  // namespace bm
