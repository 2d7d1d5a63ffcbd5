// The audio service: plays the voices that AudioSources start, over SDL_mixer when an audio
// device opens, or over a silent backend that records what played (tests, headless runs, a
// machine without sound).
//
// The silent backend counts a voice as playing for its clip's length in REAL (unscaled) time,
// as a sound card would: pausing the game with a time scale of 0 does not stretch sounds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace bm {

class AudioSource;

struct PlayedSound {
  std::string clip;
  std::string objectPath;
  bool oneShot = false;
  bool loop = false;
};

// What actually makes (or pretends to make) sound. Handles are never reused.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool silent() const = 0;
  // Starts a clip; 0 when it cannot be played (no free channel, unreadable file).
  virtual uint64_t start(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(uint64_t handle) = 0;
  virtual void setVolume(uint64_t handle, float volume) = 0;
  virtual bool isPlaying(uint64_t handle) const = 0;
  virtual void advance(float realSeconds) = 0;
  // The file changed on disk: what was read of it is dropped (voices playing it stop).
  virtual void forgetFile(const std::string&) {}
};

class Audio : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Audio;

  Audio();  // silent until openDevice() succeeds
  ~Audio() override;

  // Tries to open the sound device with SDL_mixer. On failure the silent backend stays and one
  // log line says why. Returns true when real sound is on.
  bool openDevice();
  bool isSilent() const;

  // Every sound started since the last clearPlayed(), in order (kept by the silent backend only,
  // so a long session with sound does not grow a list).
  const std::vector<PlayedSound>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }
  // Voices playing now (main clips and one-shots), and their clip names (tests, debug overlay).
  int playingCount() const;
  std::vector<std::string> playingClips() const;

  // Scales every voice (the game's sound on/off setting); 0..1.
  void setMasterVolume(float v);

  // A clip's file changed on disk (live reload): the next voice reads it again.
  void forgetClipFile(const std::string& file);
  float masterVolume() const { return master_; }

  // ---- used by AudioSource ----
  uint64_t startVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool loop, bool oneShot);
  void stopVoice(uint64_t voice);
  bool voicePlaying(uint64_t voice) const;

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  struct Voice {
    uint64_t id = 0;
    uint64_t handle = 0;
    std::weak_ptr<Component> source;
    uint32_t epoch = 0;
    AudioClipPtr clip;
    float volumeScale = 1;
    float lastVolume = -1;
  };
  void refresh();  // drops finished voices and voices of silenced sources, syncs volumes
  float voiceVolume(const Voice& v) const;

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<PlayedSound> played_;
  uint64_t nextVoice_ = 1;
  float master_ = 1;
};

inline Audio& audio() { return Engine::get().service<Audio>(); }

// Registers AudioSource for scene files.
void registerAudioTypes();

}  // namespace bm
