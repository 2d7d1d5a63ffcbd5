// bm_synth: a small additive/subtractive synthesiser for the game's sound
// effects and music. Text formats are described at the top of parse.cpp and
// in content/sounds/README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bm::synth {

inline constexpr int kSampleRate = 44100;
// Everything rendered is scaled down, if needed, so that its loudest sample
// stays at or below this level (about -1 dBFS): nothing ever clips.
inline constexpr double kMaxPeak = 0.89;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
// How a sweep moves from its start to its end value over its time.
enum class Curve { Linear, Exponential, Smooth, Fast, Slow };

// One sounding part: an oscillator with pitch sweep, envelope, modulation and
// an optional low-pass filter. Effects are made of layers; so are the
// instruments of a score.
struct Layer {
  int line = 0;  // where the layer starts in its file

  Wave wave = Wave::Sine;
  double duty = 0.5;  // square wave only

  // Pitch. In an effect the frequency is required; in an instrument it is
  // optional and, when set, replaces the note's pitch (drums, ticks).
  bool has_freq = false;
  double freq_start = 440.0;
  double freq_end = 440.0;
  Curve freq_curve = Curve::Exponential;
  double freq_time = -1.0;  // seconds of the sweep; < 0: the hold time

  double ratio = 1.0;         // frequency multiplier (harmonics)
  double detune_cents = 0.0;  // small offsets for chorus-like thickness
  // Pitch bend in semitones, from bend_start to bend_end.
  double bend_start = 0.0;
  double bend_end = 0.0;
  Curve bend_curve = Curve::Linear;
  double bend_time = -1.0;  // < 0: the hold time

  double start = 0.0;  // seconds of delay before the layer begins
  // Hold time in seconds (the envelope's release follows it). Required in
  // an effect; in an instrument it replaces the note's length when set.
  bool has_duration = false;
  double duration = 0.0;
  double gate = 1.0;  // instrument only: the held fraction of a note

  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.8;
  double release = 0.05;

  double volume = 1.0;
  double vibrato_rate = 0.0;   // Hz
  double vibrato_depth = 0.0;  // semitones
  double tremolo_rate = 0.0;   // Hz
  double tremolo_depth = 0.0;  // 0..1

  bool has_lowpass = false;
  double lowpass_start = 20000.0;  // Hz, swept over the whole layer
  double lowpass_end = 20000.0;
};

struct Echo {
  double delay = 0.0;     // seconds; 0 = no echo
  double feedback = 0.0;  // 0..0.9
};

struct Effect {
  std::vector<Layer> layers;
  double gain = 1.0;
  Echo echo;
};

struct Instrument {
  std::string name;
  int line = 0;
  std::vector<Layer> layers;
};

struct Note {
  double beat = 0.0;    // start, in beats from the start of the voice
  double length = 1.0;  // in beats
  int midi = 60;        // C4 = 60, A4 = 69 = 440 Hz
  int line = 0;
};

struct Voice {
  std::string name;
  int line = 0;
  std::size_t instrument = 0;  // index into Score::instruments
  double volume = 1.0;
  std::vector<Note> notes;     // rests are gaps between notes
  double length_beats = 0.0;   // including trailing rests
};

struct Score {
  double tempo = 100.0;  // beats per minute
  bool loop = true;      // tails wrap around to the start for seamless looping
  double gain = 1.0;
  Echo echo;
  std::vector<Instrument> instruments;
  std::vector<Voice> voices;

  double length_beats() const;
  double seconds() const { return length_beats() * 60.0 / tempo; }
};

// A problem in a text file. what() is "FILE:LINE: message".
class ParseError : public std::runtime_error {
 public:
  ParseError(std::string file, int line, std::string message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

Effect parse_effect(std::string_view text, const std::string& file);
Score parse_score(std::string_view text, const std::string& file);

// Note names: letter A-G, optional # or b, octave -1..9 ("C4", "D#4", "Bb3").
std::optional<int> parse_note_name(std::string_view name);
double note_frequency(int midi);

// Removes the constant offset a sound may carry (pulse waves of uneven duty, one-sided
// envelopes): a one-pole high-pass at about kDcCutoffHz that leaves everything audible
// as it was. With wrap the buffer is a loop: the filter is settled over one pass of the
// ring first, so the end still runs into the start without a click.
inline constexpr double kDcCutoffHz = 20.0;
void block_dc(std::vector<double>& buf, bool wrap);

// Both run block_dc before scaling to the peak.
std::vector<float> render_effect(const Effect& effect);
std::vector<float> render_score(const Score& score);

std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples);
// Throws std::runtime_error naming the path when the file cannot be written.
void write_wav(const std::string& path, const std::vector<float>& samples);

}  // namespace bm::synth
