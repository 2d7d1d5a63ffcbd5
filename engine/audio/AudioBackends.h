// The two ways the audio service makes sound: SDL_mixer on a real device, or silence that
// keeps time (tests, headless runs, machines without sound). Internal to engine/audio.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace bm {

// Plays nothing; a voice counts as playing for its clip's length of real time (forever
// when looping), advanced by the service every frame.
class SilentBackend : public AudioBackend {
 public:
  bool silent() const override { return true; }
  uint64_t start(const AudioClip& clip, float volume, bool loop) override;
  void stop(uint64_t handle) override;
  void setVolume(uint64_t, float) override {}
  bool isPlaying(uint64_t handle) const override;
  void advance(float realSeconds) override;

 private:
  struct Voice {
    uint64_t handle;
    double remaining;
    bool loop;
  };
  std::vector<Voice> voices_;
  uint64_t next_ = 1;
};

// SDL_mixer on the default device; nullptr with a reason when no device opens.
std::unique_ptr<AudioBackend> openMixerBackend(std::string& error);

}  // namespace bm
