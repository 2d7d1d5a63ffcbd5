// Parsers for the synthesiser's two text formats.
//
// Both formats are plain text with one statement per line: a key followed by
// its values, separated by spaces or tabs. A '#' at the start of a word begins
// a comment that runs to the end of the line (a '#' inside a word is a sharp,
// as in C#4); blank lines are ignored; indentation is free. Blocks
// (layer, instrument, voice) are closed with a line holding only 'end'.
// Any problem stops the parse with "FILE:LINE: message".
//
// ---------------------------------------------------------------------------
// Sound effect recipes (*.sfx)
// ---------------------------------------------------------------------------
//   gain 0.8                 optional: overall gain (default 1)
//   echo 0.12 0.3            optional: echo delay in seconds, feedback 0..0.9
//   layer                    a sounding part; at least one, any number
//     wave sine
//     freq 300 900 fast
//     duration 0.08
//     adsr 0.005 0.03 0.4 0.05
//   end
//
// Layers overlap freely; each begins 'start' seconds into the effect and
// sounds for duration + release seconds. The effect lasts until its last
// layer has finished (plus the echo's tail).
//
// Layer keys. In an effect 'freq' and 'duration' are required; all other
// keys are optional and each may be given once per layer:
//   wave W                 sine (default) | square | triangle | saw | noise.
//                          For noise the frequency is how often a new random
//                          value is picked: low = rumble, high = hiss.
//   duty D                 square wave pulse width, 0.05..0.95 (default 0.5)
//   freq A [B [CURVE [T]]] pitch A sweeping to B (default B = A). A and B
//                          are Hz or note names (C5, F#3). CURVE is one of
//                          lin (even in Hz), exp (even in pitch, default),
//                          smooth (eases in and out), fast (most of the move
//                          at the start), slow (most of it at the end).
//                          T: seconds the sweep takes (default: the hold).
//   ratio R                multiply the frequency, 0.01..32 (2 = octave up)
//   detune C               offset in cents, -1200..1200
//   bend A B [CURVE [T]]   pitch bend in semitones from A to B, -48..48
//   start S                seconds of delay before the layer begins
//   duration S             seconds the layer is held before its release
//   gate F                 hold only this fraction of each note, 0.05..1
//                          (for detached notes in a score; default 1)
//   adsr A D S R           attack (s), decay (s), sustain level (0..1) and
//                          release (s); default 0.005 0.05 0.8 0.05. The
//                          attack is at least 1 ms and the release at least
//                          5 ms so that nothing clicks.
//   volume V               0..4 (default 1)
//   vibrato RATE DEPTH     pitch wobble: Hz (0..40), semitones (0..12)
//   tremolo RATE DEPTH     loudness wobble: Hz (0..40), depth 0..1
//   lowpass A [B]          low-pass filter cutoff in Hz (20..20000), swept
//                          from A to B over the layer's whole sound
//
// ---------------------------------------------------------------------------
// Music scores (*.score)
// ---------------------------------------------------------------------------
//   tempo 96                       beats per minute, 20..300 (default 100)
//   loop yes                       yes (default): a seamless loop; notes
//                                  and echoes that ring past the end are
//                                  carried round to the start. no: the
//                                  tails are kept after the end.
//   gain G / echo D F              as in effects
//   instrument NAME                a named sound built from layers
//     layer ... end                layer keys as above; 'freq' and
//                                  'duration' are optional here: the note
//                                  gives the pitch and the hold time unless
//                                  the layer fixes them (drums, ticks).
//   end
//   voice NAME INSTRUMENT [VOLUME] a part played by one instrument
//     | C4:1 E4:1/2 G4:1/2 r:1 |   notes, any number per line
//   end
//
// Voice tokens:
//   C4:1  D#4:1/2  Bb3:3/2   a note and its length in beats (a number or a
//                            fraction). Without ':LEN' the previous length
//                            is used (1 at the start of a voice).
//   C3+G3+C4:2               a chord: notes joined by '+'
//   r:1  -:2                 a rest
//   [ ... ]x2                play the enclosed tokens N times (1..64);
//                            repeats may be nested and span lines
//   |                        a bar line; ignored, for readability
// In a looping score every voice must be the same number of beats long.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "synth.hpp"

namespace bm::synth {

ParseError::ParseError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

double Score::length_beats() const {
  double beats = 0.0;
  for (const Voice& v : voices) beats = std::max(beats, v.length_beats);
  return beats;
}

std::optional<int> parse_note_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  static constexpr int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kLetter[letter - 'A'];
  std::size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  std::string_view octave_text = name.substr(i);
  if (octave_text.empty()) return std::nullopt;
  int octave = 0;
  auto [end, ec] = std::from_chars(octave_text.data(), octave_text.data() + octave_text.size(), octave);
  if (ec != std::errc() || end != octave_text.data() + octave_text.size()) return std::nullopt;
  if (octave < -1 || octave > 9) return std::nullopt;
  int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

double note_frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

namespace {

struct Line {
  int number = 0;
  std::vector<std::string_view> words;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view raw = text.substr(pos, nl - pos);
    ++number;
    // A comment starts at a '#' that begins a word, so sharps (C#4) are safe.
    for (std::size_t h = 0; h < raw.size(); ++h) {
      if (raw[h] == '#' && (h == 0 || raw[h - 1] == ' ' || raw[h - 1] == '\t')) {
        raw = raw.substr(0, h);
        break;
      }
    }
    Line line;
    line.number = number;
    std::size_t i = 0;
    while (i < raw.size()) {
      while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
      std::size_t start = i;
      while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') ++i;
      if (i > start) line.words.push_back(raw.substr(start, i - start));
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
    if (nl == text.size()) break;
    pos = nl + 1;
  }
  return lines;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::optional<double> to_number(std::string_view s) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

class Parser {
 public:
  explicit Parser(const std::string& file) : file_(file) {}

  [[noreturn]] void fail(int line, const std::string& message) const { throw ParseError(file_, line, message); }

  // Checks that the statement has between min and max values after its key.
  void expect_values(const Line& l, std::size_t min, std::size_t max) const {
    std::size_t n = l.words.size() - 1;
    if (n >= min && n <= max) return;
    std::string want = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    fail(l.number, quoted(l.words[0]) + " expects " + want + (max == 1 ? " value" : " values") + ", got " +
                       std::to_string(n));
  }

  double number(const Line& l, std::size_t index, double lo, double hi, std::string_view what) const {
    std::string_view word = l.words[index];
    auto value = to_number(word);
    if (!value) fail(l.number, quoted(l.words[0]) + ": " + quoted(word) + " is not a number");
    if (*value < lo || *value > hi) {
      fail(l.number, quoted(l.words[0]) + ": " + std::string(what) + " must be between " + format(lo) + " and " +
                         format(hi) + ", got " + std::string(word));
    }
    return *value;
  }

  double frequency(const Line& l, std::size_t index) const {
    std::string_view word = l.words[index];
    double hz = 0.0;
    if (auto value = to_number(word)) {
      hz = *value;
    } else if (auto midi = parse_note_name(word)) {
      hz = note_frequency(*midi);
    } else {
      fail(l.number, "'freq': " + quoted(word) + " is neither a frequency in Hz nor a note name like C4");
    }
    if (hz < 1.0 || hz > 20000.0) fail(l.number, "'freq': frequency must be between 1 and 20000 Hz, got " + std::string(word));
    return hz;
  }

  Curve curve(const Line& l, std::size_t index) const {
    std::string_view w = l.words[index];
    if (w == "lin") return Curve::Linear;
    if (w == "exp") return Curve::Exponential;
    if (w == "smooth") return Curve::Smooth;
    if (w == "fast") return Curve::Fast;
    if (w == "slow") return Curve::Slow;
    fail(l.number, quoted(l.words[0]) + ": unknown curve " + quoted(w) + " (use lin, exp, smooth, fast or slow)");
  }

  bool yes_no(const Line& l, std::size_t index) const {
    std::string_view w = l.words[index];
    if (w == "yes" || w == "on" || w == "true") return true;
    if (w == "no" || w == "off" || w == "false") return false;
    fail(l.number, quoted(l.words[0]) + ": expected yes or no, got " + quoted(w));
  }

  static std::string format(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
  }

  // The statements valid inside a layer. Returns false for an unknown key.
  bool layer_key(Layer& layer, const Line& l, std::set<std::string, std::less<>>& seen) const {
    std::string_view key = l.words[0];
    static const std::set<std::string_view> kKeys = {"wave",  "duty",     "freq",   "ratio", "detune",
                                                     "bend",  "start",    "duration", "gate", "adsr",
                                                     "volume", "vibrato", "tremolo", "lowpass"};
    if (!kKeys.contains(key)) return false;
    if (!seen.insert(std::string(key)).second) fail(l.number, quoted(key) + " is given twice in this layer");

    if (key == "wave") {
      expect_values(l, 1, 1);
      std::string_view w = l.words[1];
      if (w == "sine") layer.wave = Wave::Sine;
      else if (w == "square") layer.wave = Wave::Square;
      else if (w == "triangle") layer.wave = Wave::Triangle;
      else if (w == "saw") layer.wave = Wave::Saw;
      else if (w == "noise") layer.wave = Wave::Noise;
      else fail(l.number, "unknown wave " + quoted(w) + " (use sine, square, triangle, saw or noise)");
    } else if (key == "duty") {
      expect_values(l, 1, 1);
      layer.duty = number(l, 1, 0.05, 0.95, "the duty");
    } else if (key == "freq") {
      expect_values(l, 1, 4);
      layer.has_freq = true;
      layer.freq_start = frequency(l, 1);
      layer.freq_end = l.words.size() > 2 ? frequency(l, 2) : layer.freq_start;
      if (l.words.size() > 3) layer.freq_curve = curve(l, 3);
      if (l.words.size() > 4) layer.freq_time = number(l, 4, 0.001, 600, "the sweep time");
    } else if (key == "ratio") {
      expect_values(l, 1, 1);
      layer.ratio = number(l, 1, 0.01, 32, "the ratio");
    } else if (key == "detune") {
      expect_values(l, 1, 1);
      layer.detune_cents = number(l, 1, -1200, 1200, "the detune");
    } else if (key == "bend") {
      expect_values(l, 2, 4);
      layer.bend_start = number(l, 1, -48, 48, "the bend");
      layer.bend_end = number(l, 2, -48, 48, "the bend");
      if (l.words.size() > 3) layer.bend_curve = curve(l, 3);
      if (l.words.size() > 4) layer.bend_time = number(l, 4, 0.001, 600, "the bend time");
    } else if (key == "start") {
      expect_values(l, 1, 1);
      layer.start = number(l, 1, 0, 600, "the start");
    } else if (key == "duration") {
      expect_values(l, 1, 1);
      layer.has_duration = true;
      layer.duration = number(l, 1, 0.001, 600, "the duration");
    } else if (key == "gate") {
      expect_values(l, 1, 1);
      layer.gate = number(l, 1, 0.05, 1, "the gate");
    } else if (key == "adsr") {
      expect_values(l, 4, 4);
      layer.attack = number(l, 1, 0, 60, "the attack");
      layer.decay = number(l, 2, 0, 60, "the decay");
      layer.sustain = number(l, 3, 0, 1, "the sustain");
      layer.release = number(l, 4, 0, 60, "the release");
    } else if (key == "volume") {
      expect_values(l, 1, 1);
      layer.volume = number(l, 1, 0, 4, "the volume");
    } else if (key == "vibrato") {
      expect_values(l, 2, 2);
      layer.vibrato_rate = number(l, 1, 0, 40, "the rate");
      layer.vibrato_depth = number(l, 2, 0, 12, "the depth");
    } else if (key == "tremolo") {
      expect_values(l, 2, 2);
      layer.tremolo_rate = number(l, 1, 0, 40, "the rate");
      layer.tremolo_depth = number(l, 2, 0, 1, "the depth");
    } else if (key == "lowpass") {
      expect_values(l, 1, 2);
      layer.has_lowpass = true;
      layer.lowpass_start = number(l, 1, 20, 20000, "the cutoff");
      layer.lowpass_end = l.words.size() > 2 ? number(l, 2, 20, 20000, "the cutoff") : layer.lowpass_start;
    }
    return true;
  }

  // Parses the layer whose 'layer' line is lines[i]; on return i is the 'end'.
  Layer layer_block(const std::vector<Line>& lines, std::size_t& i) const {
    const Line& open = lines[i];
    expect_values(open, 0, 0);
    Layer layer;
    layer.line = open.number;
    std::set<std::string, std::less<>> seen;
    for (++i; i < lines.size(); ++i) {
      const Line& l = lines[i];
      std::string_view key = l.words[0];
      if (key == "end") {
        expect_values(l, 0, 0);
        return layer;
      }
      if (key == "layer") fail(l.number, "a layer cannot hold another layer (is an 'end' missing?)");
      if (!layer_key(layer, l, seen)) fail(l.number, "unknown key " + quoted(key) + " in a layer");
    }
    fail(open.number, "this layer is never closed with 'end'");
  }

  void echo(Echo& e, const Line& l) const {
    expect_values(l, 2, 2);
    e.delay = number(l, 1, 0.01, 5, "the delay");
    e.feedback = number(l, 2, 0, 0.9, "the feedback");
  }

 private:
  const std::string& file_;
};

struct Event {
  double length = 1.0;
  std::vector<int> midi;  // empty: a rest
  int line = 0;
};

// Reads the tokens of one voice line into the repeat stack.
void voice_tokens(const Parser& p, const Line& l,
                  std::vector<std::vector<Event>>& stack, std::vector<int>& open_lines, double& last_length) {
  for (std::string_view word : l.words) {
    std::size_t i = 0;
    while (i < word.size()) {
      char c = word[i];
      if (c == '|') {
        ++i;
      } else if (c == '[') {
        stack.emplace_back();
        open_lines.push_back(l.number);
        ++i;
      } else if (c == ']') {
        ++i;
        if (i >= word.size() || word[i] != 'x') p.fail(l.number, "a repeat needs a count after ']', like ']x2'");
        std::size_t digits_start = ++i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        std::string_view digits = word.substr(digits_start, i - digits_start);
        if (digits.empty()) p.fail(l.number, "a repeat needs a count after ']', like ']x2'");
        int count = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (count < 1 || count > 64) p.fail(l.number, "a repeat count must be between 1 and 64, got " + std::string(digits));
        if (stack.size() < 2) p.fail(l.number, "']' without a matching '['");
        std::vector<Event> body = std::move(stack.back());
        stack.pop_back();
        open_lines.pop_back();
        for (int n = 0; n < count; ++n) stack.back().insert(stack.back().end(), body.begin(), body.end());
      } else {
        std::size_t start = i;
        while (i < word.size() && word[i] != '[' && word[i] != ']' && word[i] != '|') ++i;
        std::string_view token = word.substr(start, i - start);
        Event ev;
        ev.line = l.number;
        std::string_view pitch = token;
        if (std::size_t colon = token.find(':'); colon != std::string_view::npos) {
          pitch = token.substr(0, colon);
          std::string_view len = token.substr(colon + 1);
          std::optional<double> value;
          if (std::size_t slash = len.find('/'); slash != std::string_view::npos) {
            auto num = to_number(len.substr(0, slash));
            auto den = to_number(len.substr(slash + 1));
            if (num && den && *den != 0.0) value = *num / *den;
          } else {
            value = to_number(len);
          }
          if (!value) p.fail(l.number, "bad length " + quoted(len) + " in " + quoted(token) + " (use beats like 1, 0.5 or 1/2)");
          if (*value <= 0.0 || *value > 64.0)
            p.fail(l.number, "a length must be more than 0 and at most 64 beats, got " + std::string(len));
          last_length = *value;
        }
        ev.length = last_length;
        if (pitch == "r" || pitch == "-") {
          // a rest
        } else {
          std::size_t pos = 0;
          while (true) {
            std::size_t plus = pitch.find('+', pos);
            std::string_view name = pitch.substr(pos, plus == std::string_view::npos ? std::string_view::npos : plus - pos);
            auto midi = parse_note_name(name);
            if (!midi) p.fail(l.number, "unknown note " + quoted(name.empty() ? token : name) + " (use names like C4, D#4, Bb3, or r for a rest)");
            ev.midi.push_back(*midi);
            if (plus == std::string_view::npos) break;
            pos = plus + 1;
          }
        }
        stack.back().push_back(std::move(ev));
      }
    }
  }
}

}  // namespace

Effect parse_effect(std::string_view text, const std::string& file) {
  Parser p(file);
  std::vector<Line> lines = split_lines(text);
  Effect effect;
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    std::string_view key = l.words[0];
    if (key == "layer") {
      Layer layer = p.layer_block(lines, i);
      if (!layer.has_freq) p.fail(layer.line, "this layer has no 'freq'");
      if (!layer.has_duration) p.fail(layer.line, "this layer has no 'duration'");
      effect.layers.push_back(layer);
      continue;
    }
    if (key == "gain" || key == "echo") {
      if (!seen.insert(std::string(key)).second) p.fail(l.number, quoted(key) + " is given twice");
    }
    if (key == "gain") {
      p.expect_values(l, 1, 1);
      effect.gain = p.number(l, 1, 0, 4, "the gain");
    } else if (key == "echo") {
      p.echo(effect.echo, l);
    } else if (key == "end") {
      p.fail(l.number, "'end' without a 'layer' to close");
    } else {
      p.fail(l.number, "unknown key " + quoted(key) + " (an effect has gain, echo and layer ... end blocks)");
    }
  }
  if (effect.layers.empty()) p.fail(lines.empty() ? 1 : lines.back().number, "an effect needs at least one layer");
  return effect;
}

Score parse_score(std::string_view text, const std::string& file) {
  Parser p(file);
  std::vector<Line> lines = split_lines(text);
  Score score;
  std::set<std::string, std::less<>> seen;
  struct PendingVoice {
    std::string instrument;
    int line;
  };
  std::vector<PendingVoice> pending;

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    std::string_view key = l.words[0];
    if (key == "tempo" || key == "loop" || key == "gain" || key == "echo") {
      if (!seen.insert(std::string(key)).second) p.fail(l.number, quoted(key) + " is given twice");
    }
    if (key == "tempo") {
      p.expect_values(l, 1, 1);
      score.tempo = p.number(l, 1, 20, 300, "the tempo");
    } else if (key == "loop") {
      p.expect_values(l, 1, 1);
      score.loop = p.yes_no(l, 1);
    } else if (key == "gain") {
      p.expect_values(l, 1, 1);
      score.gain = p.number(l, 1, 0, 4, "the gain");
    } else if (key == "echo") {
      p.echo(score.echo, l);
    } else if (key == "instrument") {
      p.expect_values(l, 1, 1);
      Instrument inst;
      inst.name = std::string(l.words[1]);
      inst.line = l.number;
      for (const Instrument& other : score.instruments)
        if (other.name == inst.name) p.fail(l.number, "instrument " + quoted(inst.name) + " is defined twice (first on line " + std::to_string(other.line) + ")");
      bool closed = false;
      for (++i; i < lines.size(); ++i) {
        const Line& il = lines[i];
        if (il.words[0] == "end") {
          p.expect_values(il, 0, 0);
          closed = true;
          break;
        }
        if (il.words[0] == "layer") {
          inst.layers.push_back(p.layer_block(lines, i));
        } else {
          p.fail(il.number, "unknown key " + quoted(il.words[0]) + " in an instrument (it holds layer ... end blocks)");
        }
      }
      if (!closed) p.fail(inst.line, "instrument " + quoted(inst.name) + " is never closed with 'end'");
      if (inst.layers.empty()) p.fail(inst.line, "instrument " + quoted(inst.name) + " has no layers");
      score.instruments.push_back(std::move(inst));
    } else if (key == "voice") {
      p.expect_values(l, 2, 3);
      Voice voice;
      voice.name = std::string(l.words[1]);
      voice.line = l.number;
      if (l.words.size() > 3) voice.volume = p.number(l, 3, 0, 4, "the volume");
      for (const Voice& other : score.voices)
        if (other.name == voice.name) p.fail(l.number, "voice " + quoted(voice.name) + " is defined twice (first on line " + std::to_string(other.line) + ")");
      std::vector<std::vector<Event>> stack(1);
      std::vector<int> open_lines;
      double last_length = 1.0;
      bool closed = false;
      for (++i; i < lines.size(); ++i) {
        const Line& vl = lines[i];
        if (vl.words.size() == 1 && vl.words[0] == "end") {
          closed = true;
          break;
        }
        voice_tokens(p, vl, stack, open_lines, last_length);
      }
      if (!closed) p.fail(voice.line, "voice " + quoted(voice.name) + " is never closed with 'end'");
      if (!open_lines.empty()) p.fail(open_lines.back(), "this '[' is never closed with ']xN'");
      double beat = 0.0;
      for (const Event& ev : stack[0]) {
        for (int midi : ev.midi) voice.notes.push_back(Note{beat, ev.length, midi, ev.line});
        beat += ev.length;
      }
      voice.length_beats = beat;
      if (stack[0].empty()) p.fail(voice.line, "voice " + quoted(voice.name) + " has no notes");
      pending.push_back({std::string(l.words[2]), l.number});
      score.voices.push_back(std::move(voice));
    } else if (key == "end") {
      p.fail(l.number, "'end' without an open block");
    } else if (key == "layer") {
      p.fail(l.number, "a layer belongs inside an instrument");
    } else {
      p.fail(l.number, "unknown key " + quoted(key) + " (a score has tempo, loop, gain, echo, instrument and voice)");
    }
  }

  if (score.voices.empty()) p.fail(lines.empty() ? 1 : lines.back().number, "a score needs at least one voice");
  for (std::size_t v = 0; v < score.voices.size(); ++v) {
    auto it = std::find_if(score.instruments.begin(), score.instruments.end(),
                           [&](const Instrument& inst) { return inst.name == pending[v].instrument; });
    if (it == score.instruments.end()) p.fail(pending[v].line, "unknown instrument " + quoted(pending[v].instrument));
    score.voices[v].instrument = static_cast<std::size_t>(it - score.instruments.begin());
  }
  if (score.loop) {
    const Voice& first = score.voices.front();
    for (const Voice& v : score.voices) {
      if (std::abs(v.length_beats - first.length_beats) > 1e-6) {
        p.fail(v.line, "voice " + quoted(v.name) + " is " + Parser::format(v.length_beats) + " beats long but " +
                           quoted(first.name) + " is " + Parser::format(first.length_beats) +
                           "; the voices of a looping score must be the same length");
      }
    }
  }
  return score;
}

}  // namespace bm::synth
