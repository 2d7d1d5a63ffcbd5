// The SDL_mixer audio backend: a pool of mixer channels and one decoded chunk per file.
// Every voice (a source's main clip or a one-shot) takes a channel of its own, so
// one-shots overlap and looping clips keep theirs until stopped.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackends.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/FileIO.h"

namespace bm {
namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 64;

class MixerBackend : public AudioBackend {
 public:
  bool open(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return error = SDL_GetError(), false;
      ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      error = Mix_GetError();
      if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ownsSubsystem_ = false;
      return false;
    }
    opened_ = true;
    owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
    return true;
  }

  ~MixerBackend() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool silent() const override { return false; }

  uint64_t start(const AudioClip& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int ch = freeChannel();
    if (ch < 0) {
      logDebug("audio: every channel is busy; \"" + clip.name + "\" is skipped");
      return 0;
    }
    Mix_Volume(ch, toMixer(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
      logDebug("audio: cannot play \"" + clip.name + "\": " + Mix_GetError());
      return 0;
    }
    owner_[static_cast<size_t>(ch)] = next_;
    return next_++;
  }

  void stop(uint64_t handle) override {
    const int ch = channelOf(handle);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = 0;
  }

  void setVolume(uint64_t handle, float volume) override {
    const int ch = channelOf(handle);
    if (ch >= 0) Mix_Volume(ch, toMixer(volume));
  }

  bool isPlaying(uint64_t handle) const override {
    const int ch = channelOf(handle);
    return ch >= 0 && Mix_Playing(ch) != 0;
  }

  void advance(float) override {}

 private:
  static int toMixer(float v) { return static_cast<int>(clamp01(v) * MIX_MAX_VOLUME + 0.5f); }

  int channelOf(uint64_t handle) const {
    if (handle == 0) return -1;
    for (size_t i = 0; i < owner_.size(); ++i)
      if (owner_[i] == handle) return static_cast<int>(i);
    return -1;
  }

  // Only channels no live voice owns: a channel that finished is released by the service
  // (stop) before it is reused, so a handle never reads another voice's channel.
  int freeChannel() {
    for (size_t i = 0; i < owner_.size(); ++i)
      if (owner_[i] == 0 && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (owner_.size() < static_cast<size_t>(kMaxChannels)) {
      const size_t first = owner_.size();
      owner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(std::min<size_t>(owner_.size() * 2, kMaxChannels)))), 0);
      if (owner_.size() > first) return static_cast<int>(first);
    }
    return -1;
  }

  void forgetFile(const std::string& file) override {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    // SDL_mixer halts the channels playing a chunk before freeing it; the service then
    // sees those voices end.
    if (it->second) Mix_FreeChunk(it->second);
    chunks_.erase(it);
  }

  Mix_Chunk* chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it != chunks_.end()) return it->second;
    std::string why;
    SDL_RWops* rw = openForReading(clip.file, why);
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // WAV or Ogg Vorbis
    if (!chunk)
      logError("audio clip \"" + clip.name + "\": cannot read " + clip.file + ": " + (rw ? std::string(Mix_GetError()) : why));
    chunks_[clip.file] = chunk;  // failures too: reported once
    return chunk;
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<uint64_t> owner_;  // per channel: the handle playing on it, 0 = free
  uint64_t next_ = 1;
  bool opened_ = false;
  bool ownsSubsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend(std::string& error) {
  auto b = std::make_unique<MixerBackend>();
  if (!b->open(error)) return nullptr;
  return b;
}

}  // namespace bm
