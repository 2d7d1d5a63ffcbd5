// Rendering behaviour: lengths, pitch, loudness limits, filters, looping.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "synth.hpp"

namespace bm::synth {
namespace {

double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

double peak(const std::vector<float>& s) {
  double p = 0.0;
  for (float v : s) p = std::max(p, double(std::abs(v)));
  return p;
}

int rising_zero_crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
    if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
  return n;
}

std::vector<float> effect(const std::string& text) { return render_effect(parse_effect(text, "t.sfx")); }
std::vector<float> score(const std::string& text) { return render_score(parse_score(text, "t.score")); }

TEST(RenderEffect, LengthIsLatestLayerEndPlusRelease) {
  struct Case {
    const char* text;
    double seconds;
  };
  const Case cases[] = {
      {"layer\n freq 440\n duration 0.5\n adsr 0.01 0.1 0.5 0.25\nend\n", 0.75},
      {"layer\n freq 440\n duration 0.1\n adsr 0 0 1 0.1\nend\n"
       "layer\n freq 220\n start 0.3\n duration 0.2\n adsr 0 0 1 0.05\nend\n",
       0.55},
      // a release of 0 is raised to 5 ms so the sound still ends softly
      {"layer\n freq 440\n duration 0.2\n adsr 0 0 1 0\nend\n", 0.205},
  };
  for (const Case& c : cases) {
    std::vector<float> s = effect(c.text);
    EXPECT_NEAR(double(s.size()), c.seconds * kSampleRate, 2.0) << c.text;
  }
}

TEST(RenderEffect, EveryWaveSoundsAndNothingClips) {
  for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
    std::string text = std::string("layer\n wave ") + wave + "\n freq 330\n duration 0.3\n volume 0.5\nend\n";
    std::vector<float> s = effect(text);
    EXPECT_GT(rms(s), 0.05) << wave;
    EXPECT_LE(peak(s), kMaxPeak + 1e-6) << wave;
  }
}

TEST(RenderEffect, LoudStacksAreScaledDownNotClipped) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "layer\n wave square\n freq 110\n duration 0.2\n volume 4\nend\n";
  std::vector<float> s = effect(text);
  double p = peak(s);
  EXPECT_LE(p, kMaxPeak + 1e-6);
  EXPECT_GT(p, kMaxPeak * 0.95);  // scaled to the limit, not squashed to nothing
  // Scaling keeps the wave's shape: the loudest level is reached rarely, not
  // held as a flat top the way hard clipping would.
  long at_peak = std::count_if(s.begin(), s.end(), [&](float v) { return std::abs(v) > p * 0.999; });
  EXPECT_LT(at_peak, long(s.size() / 10));
}

TEST(RenderEffect, QuietRecipesKeepTheirLevel) {
  std::vector<float> s = effect("layer\n freq 440\n duration 0.5\n adsr 0 0 1 0.01\n volume 0.25\nend\n");
  EXPECT_NEAR(peak(s), 0.25, 0.01);
}

TEST(RenderEffect, SinePitchMatchesFrequency) {
  std::vector<float> s = effect("layer\n freq A4\n duration 1\n adsr 0 0 1 0.01\nend\n");
  EXPECT_NEAR(rising_zero_crossings(s, 0, kSampleRate), 440, 2);
}

TEST(RenderEffect, PitchSweepsFromStartToEnd) {
  std::vector<float> s = effect("layer\n freq 200 800 exp\n duration 1\n adsr 0 0 1 0.01\nend\n");
  const std::size_t tenth = kSampleRate / 10;
  int early = rising_zero_crossings(s, 0, tenth);
  int late = rising_zero_crossings(s, 9 * tenth, 10 * tenth);
  EXPECT_NEAR(early, 21, 3);  // about 200-230 Hz in the first tenth
  EXPECT_NEAR(late, 75, 3);   // about 700-800 Hz in the last
}

TEST(RenderEffect, StartsAndEndsWithoutClicks) {
  std::vector<float> s = effect("layer\n wave square\n freq 300\n duration 0.2\n adsr 0 0 1 0\nend\n");
  ASSERT_GT(s.size(), 100u);
  EXPECT_LT(std::abs(s.front()), 0.01);
  EXPECT_LT(std::abs(s.back()), 0.01);
  // The first millisecond ramps up rather than jumping to full level.
  EXPECT_LT(rms(s, 0, 20), rms(s, 1000, 2000) * 0.5);
}

TEST(RenderEffect, LowpassRemovesHighFrequencies) {
  auto roughness = [](const std::vector<float>& s) {
    double d = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) d += std::abs(s[i] - s[i - 1]);
    return d / rms(s);
  };
  const std::string base = "layer\n wave noise\n freq 20000\n duration 0.5\n";
  double open = roughness(effect(base + "end\n"));
  double closed = roughness(effect(base + " lowpass 400\nend\n"));
  EXPECT_LT(closed, open * 0.2);
}

TEST(RenderEffect, EchoRepeatsAfterTheDrySound) {
  const std::string dry = "layer\n freq 600\n duration 0.05\n adsr 0 0 1 0.01\nend\n";
  std::vector<float> plain = effect(dry);
  std::vector<float> echoed = effect("echo 0.2 0.5\n" + dry);
  ASSERT_GT(echoed.size(), plain.size() + kSampleRate / 2);
  const std::size_t d = kSampleRate / 5;
  // Silence between the sound and its first echo, then the echo itself.
  EXPECT_LT(rms(echoed, plain.size() + 100, d), 1e-4);
  EXPECT_GT(rms(echoed, d, d + plain.size()), rms(echoed, 0, plain.size()) * 0.3);
}

TEST(RenderEffect, IsDeterministic) {
  const std::string text = "layer\n wave noise\n freq 3000\n duration 0.2\nend\n";
  EXPECT_EQ(effect(text), effect(text));
}

const char* kPad =
    "instrument pad\n layer\n  wave triangle\n  adsr 0.01 0.1 0.6 1.0\n end\nend\n";

TEST(RenderScore, LoopLengthIsExactlyTheBeats) {
  std::vector<float> s = score(std::string("tempo 90\n") + kPad + "voice a pad\n [ C4:1 E4:1 G4:2 ]x3\nend\n");
  EXPECT_EQ(s.size(), std::size_t(std::llround(12 * 60.0 / 90.0 * kSampleRate)));
  EXPECT_GT(rms(s), 0.05);
  EXPECT_LE(peak(s), kMaxPeak + 1e-6);
}

TEST(RenderScore, LoopCarriesTailsRoundToTheStart) {
  // The only note is the last beat; its 1 s release rings past the end.
  const std::string notes = "voice a pad\n r:3 C4:1\nend\n";
  std::vector<float> looped = score(std::string("tempo 120\n") + kPad + notes);
  std::vector<float> open = score(std::string("tempo 120\nloop no\n") + kPad + notes);
  const std::size_t beat = kSampleRate / 2;
  ASSERT_EQ(looped.size(), 4 * beat);
  EXPECT_GT(open.size(), 4 * beat + kSampleRate / 2);  // the tail is kept after the end
  EXPECT_GT(rms(looped, 0, 2000), 0.01);              // the tail is heard at the start
  EXPECT_LT(rms(open, 0, 2000), 1e-6);
  // The seam is smooth: the step from the last sample to the first is no
  // bigger than ordinary neighbouring steps.
  double seam = std::abs(looped.front() - looped.back());
  double typical = 0.0;
  for (std::size_t i = 1; i < 2000; ++i) typical = std::max(typical, double(std::abs(looped[i] - looped[i - 1])));
  EXPECT_LE(seam, typical * 1.5 + 1e-4);
}

TEST(RenderScore, VoicesPlayTheirOwnPitches) {
  const std::string inst = "instrument sine\n layer\n  adsr 0 0 1 0.01\n end\nend\n";
  std::vector<float> s = score("tempo 60\n" + inst + "voice a sine\n A4:1 A5:1\nend\n");
  EXPECT_NEAR(rising_zero_crossings(s, 2000, kSampleRate - 2000), 440 * (kSampleRate - 4000.0) / kSampleRate, 3);
  EXPECT_NEAR(rising_zero_crossings(s, kSampleRate + 2000, 2 * kSampleRate - 2000),
              880 * (kSampleRate - 4000.0) / kSampleRate, 3);
}

TEST(RenderScore, FixedPitchLayersIgnoreTheNote) {
  const std::string inst = "instrument tick\n layer\n  freq 1000\n  duration 0.5\n  adsr 0 0 1 0.01\n end\nend\n";
  std::vector<float> s = score("tempo 60\n" + inst + "voice a tick\n C2:1\nend\n");
  EXPECT_NEAR(rising_zero_crossings(s, 0, kSampleRate / 2), 500, 3);
  EXPECT_LT(rms(s, kSampleRate * 6 / 10, kSampleRate), 1e-6);  // held 0.5 s, not the note's 1 s
}

TEST(RenderScore, LoopedEchoWrapsWithoutLosingLength) {
  std::vector<float> s = score(std::string("tempo 120\necho 0.25 0.4\n") + kPad + "voice a pad\n C4:1 r:3\nend\n");
  EXPECT_EQ(s.size(), std::size_t(2 * kSampleRate));
  EXPECT_LE(peak(s), kMaxPeak + 1e-6);
}

TEST(Wav, HeaderAndSamplesAre16BitMono44k) {
  std::vector<std::uint8_t> w = encode_wav({0.0f, 0.5f, -1.0f, 2.0f, -2.0f});
  ASSERT_EQ(w.size(), 44u + 10u);
  auto u16 = [&](std::size_t at) { return unsigned(w[at]) | unsigned(w[at + 1]) << 8; };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(4), 36u + 10u);
  EXPECT_EQ(std::memcmp(w.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u16(20), 1u);       // PCM
  EXPECT_EQ(u16(22), 1u);       // mono
  EXPECT_EQ(u32(24), 44100u);   // rate
  EXPECT_EQ(u32(28), 88200u);   // bytes per second
  EXPECT_EQ(u16(34), 16u);      // bits
  EXPECT_EQ(std::memcmp(w.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 10u);
  auto sample = [&](int i) { return std::int16_t(u16(44 + 2 * i)); };
  EXPECT_EQ(sample(0), 0);
  EXPECT_EQ(sample(1), 16384);
  EXPECT_EQ(sample(2), -32767);
  EXPECT_EQ(sample(3), 32767);   // out-of-range input is held at the limits
  EXPECT_EQ(sample(4), -32768);
}

}  // namespace

double mean(const std::vector<float>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += s[i];
  return to > from ? sum / double(to - from) : 0.0;
}

// A pulse of uneven duty sits off centre (a duty of 0.2 averages -0.6 of its height);
// what the game plays must not, or every start and stop thumps the speaker.
TEST(BlockDc, PulseWavesComeOutCentred) {
  for (const char* duty : {"0.1", "0.2", "0.3", "0.5"}) {
    std::vector<float> s =
        effect(std::string("layer\n wave square\n duty ") + duty + "\n freq 220\n duration 1\n adsr 0 0 1 0.01\nend\n");
    const double level = rms(s, kSampleRate / 4, kSampleRate);
    ASSERT_GT(level, 0.1) << duty;
    EXPECT_LT(std::abs(mean(s, kSampleRate / 4, kSampleRate)), 0.01 * level) << duty;
  }
}

TEST(BlockDc, LeavesWhatIsHeardAlone) {
  // A 100 Hz sine keeps its level; a constant offset goes; silence stays silent.
  std::vector<double> sine(kSampleRate);
  for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5 * std::sin(2 * 3.14159265358979 * 100 * double(i) / kSampleRate) + 0.3;
  block_dc(sine, false);
  double sum = 0, sq = 0;
  for (std::size_t i = kSampleRate / 2; i < sine.size(); ++i) {
    sum += sine[i];
    sq += sine[i] * sine[i];
  }
  const double n = double(sine.size() - kSampleRate / 2);
  EXPECT_NEAR(sum / n, 0.0, 0.005);
  EXPECT_NEAR(std::sqrt(sq / n), 0.5 / std::sqrt(2.0), 0.01);
  std::vector<double> quiet(1000, 0.0);
  block_dc(quiet, false);
  for (double v : quiet) EXPECT_EQ(v, 0.0);
  std::vector<double> empty;
  block_dc(empty, true);
  EXPECT_TRUE(empty.empty());
}

TEST(BlockDc, ALoopStillJoinsAtTheSeam) {
  // A loop of an uneven pulse: after the filter its end runs into its start as smoothly
  // as any two neighbouring samples, and it is centred.
  std::vector<float> s = score("tempo 120\ninstrument p\n layer\n  wave square\n  duty 0.2\n  adsr 0 0 1 0.01\n end\nend\n"
                               "voice a p\n C3:4\nend\n");
  ASSERT_EQ(s.size(), std::size_t(2 * kSampleRate));
  EXPECT_LT(std::abs(mean(s, 0, s.size())), 0.01 * rms(s));
  const double seam = std::abs(double(s.front()) - double(s.back()));
  double typical = 0.0;
  for (std::size_t i = 1; i < s.size(); ++i) typical = std::max(typical, double(std::abs(s[i] - s[i - 1])));
  EXPECT_LE(seam, typical + 1e-4);
}

}  // namespace bm::synth
