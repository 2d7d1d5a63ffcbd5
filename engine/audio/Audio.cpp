// The audio service: voices of AudioSources over the chosen backend, and the "audio" kind.
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioBackends.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace bm {

// Keeps a list of voices, each tying a backend handle to the source that started it, and brings
// that list up to date at the start of each frame. Sources start and stop voices by id; the
// service watches them through weak pointers and an epoch number, so a source can vanish without
// telling it. The backend starts silent and may be swapped once for a real device.
Audio::Audio() : backend_(std::make_unique<SilentBackend>()) {}

Audio::~Audio() {
  for (auto& v : voices_) backend_->stop(v.handle);
}

void Audio::forgetClipFile(const std::string& file) {
  if (backend_) backend_->forgetFile(file);
}

bool Audio::openDevice() {
  if (!backend_->silent()) return true;
  std::string why;
  auto mixer = openMixerBackend(why);
  if (!mixer) {
    logWarning("audio: no sound device (" + why + "); the game plays silently");
    return false;
  }
  // Whatever was "playing" silently is dropped rather than started late.
  for (auto& v : voices_) backend_->stop(v.handle);
  // Handles mean something only to the backend that gave them, so the list must be empty before
  // the swap. Ids held by sources then simply report as not playing.
  voices_.clear();
  backend_ = std::move(mixer);
  return true;
}

bool Audio::isSilent() const { return backend_->silent(); }

// Asks voicePlaying rather than taking the list's size, since a voice whose source was disabled
// stays listed until the next refresh.
int Audio::playingCount() const {
  int n = 0;
  for (auto& v : voices_)
    if (voicePlaying(v.id)) ++n;
  return n;
}

std::vector<std::string> Audio::playingClips() const {
  std::vector<std::string> out;
  for (auto& v : voices_)
    if (voicePlaying(v.id)) out.push_back(v.clip->name);
  return out;
}

void Audio::setMasterVolume(float v) {
  master_ = clamp01(v);
  refresh();
}

// With master 0.5, source 0.8 and scale 1 the result is 0.4; a scale above 1 is allowed, but the
// product stops at 1. A source that is gone counts as 0.
float Audio::voiceVolume(const Voice& v) const {
  auto src = v.source.lock();
  const float sourceVolume = src ? static_cast<const AudioSource&>(*src).effectiveVolume() : 0.0f;
  return clamp01(master_ * sourceVolume * v.volumeScale);
}

// Returns the voice id, or 0 when there is no clip or the backend refuses it; 0 is never a real id
// because counting starts at 1.
uint64_t Audio::startVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool loop, bool oneShot) {
  if (!clip) return 0;
  Voice v;
  v.id = nextVoice_++;
  v.source = source.weakSelf();
  v.epoch = source.epoch();
  v.clip = clip;
  v.volumeScale = volumeScale < 0 ? 0 : volumeScale;
  // Needs source and volumeScale set above. Remembering the value spares refresh a needless volume
  // change.
  v.lastVolume = voiceVolume(v);
  v.handle = backend_->start(*clip, v.lastVolume, loop);
  if (backend_->silent()) played_.push_back(PlayedSound{clip->name, source.object() ? source.object()->path() : "", oneShot, loop});
  if (v.handle == 0) return 0;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Audio::stopVoice(uint64_t voice) {
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->id == voice) {
      backend_->stop(it->handle);
      voices_.erase(it);
      return;
    }
}

bool Audio::voicePlaying(uint64_t voice) const {
  if (voice == 0) return false;
  for (auto& v : voices_) {
    if (v.id != voice) continue;
    auto src = v.source.lock();
    // An epoch that differs from the one stored at the start means the source was silenced since,
    // so the answer is right even before refresh removes the voice. The cast holds because
    // startVoice accepts only AudioSources.
    if (!src || src->isRemoved() || !src->isActiveAndEnabled() ||
        static_cast<const AudioSource&>(*src).epoch() != v.epoch)
      return false;
    return backend_->isPlaying(v.handle);
  }
  return false;
}

void Audio::refresh() {
  // Sources never call the service when they go (they may go while the engine is torn
  // down): a voice whose source is gone, disabled or silenced since it started stops here.
  std::erase_if(voices_, [this](Voice& v) {
    auto src = v.source.lock();
    const bool alive = src && !src->isRemoved() && src->isActiveAndEnabled() &&
                       static_cast<const AudioSource&>(*src).epoch() == v.epoch;
    if (!alive || !backend_->isPlaying(v.handle)) {
      // Also reached for voices that ended by themselves, so the backend hears about each handle
      // being dropped.
      backend_->stop(v.handle);
      return true;
    }
    const float vol = voiceVolume(v);
    if (vol != v.lastVolume) {
      backend_->setVolume(v.handle, vol);
      v.lastVolume = vol;
    }
    return false;
  });
}

void Audio::onPhase(Phase p) {
  if (p != Phase::BeginFrame) return;
  // Time moves first, so a clip that runs out in this step is dropped by the refresh right after
  // it.
  backend_->advance(gameTime().unscaledDeltaTime());
  refresh();
}

// Voices of sources that went with the scene stop now, not at the next frame.
void Audio::onSceneUnloaded() { refresh(); }

void registerAudioTypes() {
  TypeRegistry::instance().add<AudioSource>("AudioSource");
  Assets::registerDefaultKind(AssetTraits<AudioClip>::kind, loadAudioClipAsset);
}

}  // namespace bm
