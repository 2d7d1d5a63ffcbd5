// Rendering of effects and scores to float samples in -1..1 at kSampleRate.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "synth.hpp"

namespace bm::synth {
namespace {

// Turns layered oscillator descriptions into finished float samples. Both public renderers size a
// double buffer first, mix each layer into it through render_layer, then run apply_echo, block_dc
// and finish in that order on the whole mix. Scores differ from effects by repeating the layers
// for each note and, when looping, by treating the buffer as a ring in the mixing, echo and DC
// stages alike. Noise seeds are counted up in mixing order, so the same input gives the same
// samples.
constexpr double kPi = 3.14159265358979323846;
constexpr double kSr = static_cast<double>(kSampleRate);
constexpr int kControlStep = 32;  // samples between pitch/filter updates

// Floors that keep level changes from being instant steps, which would click, and keep the
// envelope's divisions away from zero.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.005;

// Shapes a 0..1 progress according to the curve. Exponential is handled by
// interpolating in pitch (see sweep_hz), so it is linear progress here.
double shape(Curve c, double x) {
  // Clamping makes a sweep hold its end value once its time is over. Halfway through, Fast has
  // covered 0.875 of the way and Slow only 0.125.
  x = std::clamp(x, 0.0, 1.0);
  switch (c) {
    case Curve::Linear:
    case Curve::Exponential:
      return x;
    case Curve::Smooth:
      return x * x * (3.0 - 2.0 * x);
    case Curve::Fast: {
      double y = 1.0 - x;
      return 1.0 - y * y * y;
    }
    case Curve::Slow:
      return x * x * x;
  }
  return x;
}

// From 200 to 800 Hz, the midpoint is 500 for Linear but 400 for Exponential, one octave from
// either end. The ratio form needs nonzero frequencies of the same sign.
double sweep_hz(double a, double b, Curve c, double x) {
  double s = shape(c, x);
  if (c == Curve::Linear) return a + (b - a) * s;
  return a * std::pow(b / a, s);  // even steps in pitch
}

double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Xorshift generator. The state must not be zero, because shifts and xors would then keep it at
// zero forever.
struct Random {
  std::uint32_t state;
  double next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  void low_pass(double cutoff) {
    // The upper limit is 19845 Hz, short of half the sample rate, where the design breaks down.
    cutoff = std::clamp(cutoff, 20.0, 0.45 * kSr);
    const double q = 0.7071;
    double w0 = 2.0 * kPi * cutoff / kSr;
    double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha;
    b0 = (1.0 - cw) / 2.0 / a0;
    b1 = (1.0 - cw) / a0;
    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
  }
  // z1 and z2 carry the signal history between samples. low_pass leaves them alone, so the cutoff
  // can move mid-sound without restarting the filter.
  double run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

double envelope(const Layer& L, double t, double hold) {
  const double a = std::max(L.attack, kMinAttack);
  const double d = L.decay;
  const double s = L.sustain;
  auto held = [&](double u) {
    if (u < a) return u / a;
    // With zero decay this branch is never entered, so the division by d is not reached.
    if (u < a + d) {
      double y = 1.0 - (u - a) / d;
      return s + (1.0 - s) * y * y;
    }
    return s;
  };
  if (t < hold) return held(t);
  const double r = std::max(L.release, kMinRelease);
  double x = (t - hold) / r;
  if (x >= 1.0) return 0.0;
  double y = 1.0 - x;
  // Release starts from the level actually reached, not from sustain. With a 0.01 s attack and a
  // 0.005 s hold it falls from 0.5, avoiding a jump.
  return held(hold) * y * y;
}

// How long a layer sounds, from its own start, for a given hold time.
double sounding_time(const Layer& L, double hold) { return hold + std::max(L.release, kMinRelease); }

// The gate also scales an explicit duration. A 0.5 s note with gate 0.8 is held for 0.4 s.
double hold_time(const Layer& L, double note_seconds) {
  return (L.has_duration ? L.duration : note_seconds) * L.gate;
}

// Adds one layer into out, beginning at sample `offset`. With wrap the
// buffer is treated as a ring, so tails carry round to its start.
void render_layer(const Layer& L, double note_hz, double hold, std::vector<double>& out, std::int64_t offset,
                  bool wrap, double amp, std::uint32_t seed) {
  const std::int64_t size = static_cast<std::int64_t>(out.size());
  if (size == 0) return;
  offset += static_cast<std::int64_t>(std::llround(L.start * kSr));
  const std::int64_t count = static_cast<std::int64_t>(std::ceil(sounding_time(L, hold) * kSr));
  const double base_mul = L.ratio * std::pow(2.0, L.detune_cents / 1200.0);
  // The lower bound keeps t / freq_time finite when the hold time is zero.
  const double freq_time = L.freq_time > 0 ? L.freq_time : std::max(hold, 1e-3);
  const double bend_time = L.bend_time > 0 ? L.bend_time : std::max(hold, 1e-3);
  const double total = std::max(count / kSr, 1e-3);
  const bool bends = L.bend_start != 0.0 || L.bend_end != 0.0;

  // The multiplier spreads consecutive seeds far apart, so neighbouring layers don't start with
  // similar noise.
  Random rng{seed * 2654435761u + 12345u};
  if (rng.state == 0) rng.state = 1;
  double noise_prev = rng.next(), noise_next = rng.next();
  double phase = 0.0;
  double hz = note_hz;
  Biquad filter;

  for (std::int64_t n = 0; n < count; ++n) {
    const double t = n / kSr;
    // The first sample always enters here, so hz and the filter are set before use. Later updates
    // come about every 0.7 ms, which saves the costly pow, exp2 and trigonometric calls.
    if (n % kControlStep == 0) {
      double f = L.has_freq ? sweep_hz(L.freq_start, L.freq_end, L.freq_curve, t / freq_time) : note_hz;
      double semis = 0.0;
      if (bends) semis += L.bend_start + (L.bend_end - L.bend_start) * shape(L.bend_curve, t / bend_time);
      if (L.vibrato_depth > 0.0) semis += L.vibrato_depth * std::sin(2.0 * kPi * L.vibrato_rate * t);
      hz = f * base_mul * (semis != 0.0 ? std::exp2(semis / 12.0) : 1.0);
      if (L.has_lowpass) {
        // The cutoff moves evenly in pitch over hold plus release: 8000 to 500 Hz passes 2000
        // halfway.
        double c = L.lowpass_start == L.lowpass_end
                       ? L.lowpass_start
                       : L.lowpass_start * std::pow(L.lowpass_end / L.lowpass_start, t / total);
        filter.low_pass(c);
      }
    }
    // At most half a cycle per sample, so the single subtraction after the phase advance is enough
    // to bring it back below 1.
    const double dt = std::min(hz / kSr, 0.5);
    double s = 0.0;
    switch (L.wave) {
      case Wave::Sine:
        s = std::sin(2.0 * kPi * phase);
        break;
      case Wave::Triangle: {
        // The quarter-cycle shift makes the triangle start at zero and rise, as the sine does.
        double p = phase + 0.25;
        p -= std::floor(p);
        s = 1.0 - 4.0 * std::abs(p - 0.5);
        break;
      }
      case Wave::Saw:
        s = 2.0 * phase - 1.0 - poly_blep(phase, dt);
        break;
      case Wave::Square: {
        s = phase < L.duty ? 1.0 : -1.0;
        // p2 is the phase measured from the falling edge, so the same correction serves both edges
        // with opposite signs.
        double p2 = phase + 1.0 - L.duty;
        p2 -= std::floor(p2);
        s += poly_blep(phase, dt) - poly_blep(p2, dt);
        break;
      }
      case Wave::Noise:
        // Noise glides between random values and draws a new one per cycle, so the layer's
        // frequency sets how fast it changes.
        s = noise_prev + (noise_next - noise_prev) * phase;
        break;
    }
    phase += dt;
    if (phase >= 1.0) {
      phase -= 1.0;
      if (L.wave == Wave::Noise) {
        noise_prev = noise_next;
        noise_next = rng.next();
      }
    }
    if (L.has_lowpass) s = filter.run(s);
    double gain = envelope(L, t, hold) * L.volume * amp;
    // Tremolo only lowers the level: depth 0.4 swings the gain between 1 and 0.6.
    if (L.tremolo_depth > 0.0) gain *= 1.0 - L.tremolo_depth * 0.5 * (1.0 - std::cos(2.0 * kPi * L.tremolo_rate * t));
    std::int64_t index = offset + n;
    if (wrap) {
      index %= size;
    } else if (index >= size) {
      break;
    }
    out[static_cast<std::size_t>(index)] += s * gain;
  }
}

std::int64_t echo_tail_samples(const Echo& e) {
  if (e.delay <= 0.0 || e.feedback <= 0.0) return 0;
  // Counts repeats until the echo falls to 1%. Feedback 0.5 gives 7, since 0.5^7 is about 0.008; a
  // 0.25 s delay then adds 1.75 s.
  int repeats = static_cast<int>(std::ceil(std::log(0.01) / std::log(e.feedback)));
  repeats = std::clamp(repeats, 1, 40);
  return static_cast<std::int64_t>(std::ceil(e.delay * repeats * kSr));
}

void apply_echo(const Echo& e, std::vector<double>& buf, bool wrap) {
  if (e.delay <= 0.0 || e.feedback <= 0.0 || buf.empty()) return;
  const std::size_t n = buf.size();
  const std::size_t d = static_cast<std::size_t>(std::llround(e.delay * kSr));
  if (d == 0) return;
  if (!wrap) {
    // Going forward in place matters: buf[i - d] already holds its own echoes, so one pass yields
    // the whole decaying series.
    for (std::size_t i = d; i < n; ++i) buf[i] += e.feedback * buf[i - d];
    return;
  }
  // On a ring the echo of the end falls on the start: run the feedback
  // round the ring until what is left is inaudible.
  const std::vector<double> dry = buf;
  int passes = static_cast<int>(std::ceil(std::log(1e-4) / std::log(e.feedback))) + 1;
  passes = std::clamp(passes, 2, 200);
  // Each pass rebuilds from the dry copy, so the sound itself is not added again. Taking d modulo
  // n allows delays longer than the loop, and adding n first keeps the unsigned index from going
  // below zero.
  for (int pass = 0; pass < passes; ++pass)
    for (std::size_t i = 0; i < n; ++i) buf[i] = dry[i] + e.feedback * buf[(i + n - d % n) % n];
}

std::vector<float> finish(const std::vector<double>& buf, double gain) {
  double peak = 0.0;
  for (double v : buf) peak = std::max(peak, std::abs(v));
  double scale = gain;
  // Gain is kept unless it would exceed the limit. A silent buffer never gets here, so peak is not
  // zero in the division.
  if (peak * scale > kMaxPeak) scale = kMaxPeak / peak;
  std::vector<float> out(buf.size());
  for (std::size_t i = 0; i < buf.size(); ++i) out[i] = static_cast<float>(buf[i] * scale);
  return out;
}

}  // namespace

void block_dc(std::vector<double>& buf, bool wrap) {
  if (buf.empty()) return;
  // y[n] = x[n] - x[n-1] + r * y[n-1]
  const double r = std::exp(-2.0 * kPi * kDcCutoffHz / kSr);
  double x1 = 0.0, y1 = 0.0;
  if (wrap) {
    // Settle on the loop itself, so its first sample follows its last.
    x1 = buf.back();
    for (int pass = 0; pass < 4; ++pass)
      for (double x : buf) {
        y1 = x - x1 + r * y1;
        x1 = x;
      }
  }
  for (double& v : buf) {
    // The raw input is saved before being overwritten, because the next step needs it as x[n-1].
    const double x = v;
    v = x - x1 + r * y1;
    x1 = x;
    y1 = v;
  }
}

std::vector<float> render_effect(const Effect& effect) {
  double end = 0.0;
  // Passing 0 as the note length means a layer without its own duration has no hold and goes
  // straight to release.
  for (const Layer& L : effect.layers) end = std::max(end, L.start + sounding_time(L, hold_time(L, 0.0)));
  std::vector<double> buf(static_cast<std::size_t>(std::ceil(end * kSr)) +
                          static_cast<std::size_t>(echo_tail_samples(effect.echo)));
  std::uint32_t seed = 1;
  for (const Layer& L : effect.layers) {
    render_layer(L, L.freq_start, hold_time(L, 0.0), buf, 0, false, 1.0, seed++);
  }
  apply_echo(effect.echo, buf, false);
  block_dc(buf, false);
  return finish(buf, effect.gain);
}

std::vector<float> render_score(const Score& score) {
  const double beat_seconds = 60.0 / score.tempo;
  // The loop length is fixed by the beats alone: 8 beats at 120 per minute give 176400 samples.
  // Tails extend the buffer only when not looping.
  const std::int64_t loop_samples = std::llround(score.length_beats() * beat_seconds * kSr);
  std::int64_t size = loop_samples;
  if (!score.loop) {
    for (const Voice& v : score.voices) {
      for (const Note& note : v.notes) {
        for (const Layer& L : score.instruments[v.instrument].layers) {
          double end = note.beat * beat_seconds + L.start + sounding_time(L, hold_time(L, note.length * beat_seconds));
          size = std::max(size, static_cast<std::int64_t>(std::ceil(end * kSr)));
        }
      }
    }
    size += echo_tail_samples(score.echo);
  }
  std::vector<double> buf(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  std::uint32_t seed = 1;
  for (const Voice& v : score.voices) {
    for (const Note& note : v.notes) {
      // Offsets are rounded from the absolute beat, so rounding errors don't add up over a long
      // voice.
      const std::int64_t offset = std::llround(note.beat * beat_seconds * kSr);
      const double hz = note_frequency(note.midi);
      for (const Layer& L : score.instruments[v.instrument].layers) {
        render_layer(L, hz, hold_time(L, note.length * beat_seconds), buf, offset, score.loop, v.volume, seed++);
      }
    }
  }
  apply_echo(score.echo, buf, score.loop);
  block_dc(buf, score.loop);
  return finish(buf, score.gain);
}

}  // namespace bm::synth
