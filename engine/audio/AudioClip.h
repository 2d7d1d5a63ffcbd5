// A sound the game can play: its content name, the file it comes from and its length.
// Clips are assets of kind "audio": the name "pick_pop" means <generated>/sounds/pick_pop.wav
// or, for background tunes, <generated>/music/pick_pop.ogg (Ogg Vorbis; a .wav there is
// read too).
#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"

namespace bm {

struct AudioClip {
  std::string name;
  std::string file;   // full path of the WAV or Ogg Vorbis file
  float length = 0;   // seconds, read from the file's header
};

template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kind = "audio";
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The "audio" asset loader: finds the clip's WAV file under the generated content folder and
// reads its length. A missing or damaged file gives nullptr and a message naming the clip.
std::shared_ptr<const void> loadAudioClipAsset(const std::string& name, std::string& error);

// Reads the length in seconds of a PCM WAV file from its header; false with a message if the
// file is missing or not a WAV the game can play.
bool readWavLength(const std::string& file, float& seconds, std::string& error);
// The same from a WAV or an Ogg Vorbis file's bytes (file names the file in messages).
bool wavLength(const std::string& bytes, const std::string& file, float& seconds, std::string& error);
bool oggLength(const std::string& bytes, const std::string& file, float& seconds, std::string& error);
// Either kind, told apart by the first bytes.
bool readClipLength(const std::string& file, float& seconds, std::string& error);

}  // namespace bm
