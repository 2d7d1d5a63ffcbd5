// Parser behaviour of the synthesiser's .sfx and .score formats.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth.hpp"

namespace bm::synth {
namespace {

// One row of a table of faulty inputs, shared by the effect and score suites. Lines count from 1,
// blank and comment lines included.
struct BadInput {
  const char* label;
  const char* text;
  int line;
  const char* message;  // a part of the expected message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. The cases are numbered, not named, which makes the label the readable clue in a
// failure.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

class BadEffect : public testing::TestWithParam<BadInput> {};

TEST_P(BadEffect, FailsWithFileLineAndMessage) {
  const BadInput& c = GetParam();
  try {
    parse_effect(c.text, "sounds/x.sfx");
    // FAIL returns from the test and is reached only if parsing succeeds. An exception of another
    // type passes the handler by and is reported by GoogleTest as a failure.
    FAIL() << "parsed without error";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.file(), "sounds/x.sfx");
    EXPECT_EQ(e.line(), c.line) << e.what();
    // Only a fragment is compared, so the wording around it may change without breaking the table.
    EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    // The full text must be exactly file, line and bare message, which also pins down that
    // message() carries no prefix of its own.
    EXPECT_EQ(std::string(e.what()), "sounds/x.sfx:" + std::to_string(c.line) + ": " + e.message());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadEffect,
    testing::Values(
        BadInput{"unknown top key", "# a pop\n\nvolume 1\n", 3, "unknown key 'volume'"},
        BadInput{"unknown layer key", "layer\n wave sine\n frq 440\n duration 1\nend\n", 3, "unknown key 'frq' in a layer"},
        BadInput{"unknown wave", "layer\n wave sinus\n freq 440\n duration 1\nend\n", 2, "unknown wave 'sinus'"},
        BadInput{"not a number", "layer # first\n freq 440\n duration 0.x\nend\n", 3, "'0.x' is not a number"},
        BadInput{"sustain above 1", "layer\n freq 440\n duration 1\n adsr 0 0 1.5 0\nend\n", 4, "sustain must be between 0 and 1"},
        BadInput{"too few values", "layer\n freq 440\n duration 1\n adsr 0.1 0.2\nend\n", 4, "'adsr' expects 4 values, got 2"},
        BadInput{"too many values", "layer\n freq 440 220 exp 1 2\n duration 1\nend\n", 2, "'freq' expects 1 to 4 values, got 5"},
        BadInput{"layer never closed", "gain 1\nlayer\n freq 440\n duration 1\n", 2, "never closed"},
        BadInput{"nested layer", "layer\n freq 440\n duration 1\nlayer\n", 4, "cannot hold another layer"},
        BadInput{"no freq", "\nlayer\n duration 1\nend\n", 2, "no 'freq'"},
        BadInput{"no duration", "layer\n freq 440\nend\n", 1, "no 'duration'"},
        BadInput{"stray end", "end\n", 1, "'end' without a 'layer'"},
        BadInput{"no layers", "gain 0.5\n# nothing else\n", 1, "at least one layer"},
        BadInput{"key given twice", "layer\n freq 440\n freq 880\n duration 1\nend\n", 3, "'freq' is given twice"},
        BadInput{"unknown curve", "layer\n freq 440 880 wobbly\n duration 1\nend\n", 2, "unknown curve 'wobbly'"},
        BadInput{"bad note name", "layer\n freq H4\n duration 1\nend\n", 2, "neither a frequency in Hz nor a note name"},
        BadInput{"frequency too low", "layer\n freq 0.5\n duration 1\nend\n", 2, "between 1 and 20000"},
        BadInput{"negative duration", "layer\n freq 440\n duration -1\nend\n", 3, "the duration must be between"},
        BadInput{"echo feedback too high", "echo 0.2 1.5\nlayer\n freq 440\n duration 1\nend\n", 1, "feedback"},
        BadInput{"value on end line", "layer\n freq 440\n duration 1\nend now\n", 4, "'end' expects 0 values"}));

// A second fixture type is needed because each suite has its own table and calls a different
// parser.
class BadScore : public testing::TestWithParam<BadInput> {};

TEST_P(BadScore, FailsWithFileLineAndMessage) {
  const BadInput& c = GetParam();
  try {
    parse_score(c.text, "music/x.score");
    FAIL() << "parsed without error";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.line(), c.line) << e.what();
    EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test for the file and line prefix.
    EXPECT_EQ(std::string(e.what()).rfind("music/x.score:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
  }
}

#define INST "instrument bell\n layer\n  wave sine\n end\nend\n"  // lines 1-5

INSTANTIATE_TEST_SUITE_P(
    Errors, BadScore,
    testing::Values(
        BadInput{"unknown note", INST "voice a bell\n C4:1 X9:1\nend\n", 7, "unknown note 'X9'"},
        BadInput{"zero length", INST "voice a bell\n C4:1\n D4:0\nend\n", 8, "more than 0"},
        BadInput{"bad length", INST "voice a bell\n C4:abc\nend\n", 7, "bad length 'abc'"},
        BadInput{"fraction over zero", INST "voice a bell\n C4:1/0\nend\n", 7, "bad length '1/0'"},
        BadInput{"unclosed repeat", INST "voice a bell\n C4:1\n [ D4:1 E4:1\n F4:1\nend\n", 8, "'[' is never closed"},
        BadInput{"close without open", INST "voice a bell\n C4:1 ]x2\nend\n", 7, "without a matching '['"},
        BadInput{"repeat without count", INST "voice a bell\n [ C4:1 ]\nend\n", 7, "needs a count"},
        BadInput{"repeat count zero", INST "voice a bell\n [ C4:1 ]x0\nend\n", 7, "between 1 and 64"},
        BadInput{"unknown instrument", INST "\nvoice a harp\n C4:1\nend\n", 7, "unknown instrument 'harp'"},
        BadInput{"voices differ in length", INST "voice a bell\n C4:4\nend\nvoice b bell\n C4:3\nend\n", 9,
                 "voice 'b' is 3 beats long but 'a' is 4"},
        BadInput{"voice never closed", INST "voice a bell\n C4:1\n", 6, "never closed"},
        BadInput{"instrument without layers", "instrument bell\nend\nvoice a bell\n C4:1\nend\n", 1, "has no layers"},
        BadInput{"instrument twice", INST "instrument bell\n layer\n end\nend\n", 6, "defined twice (first on line 1)"},
        BadInput{"unknown key in instrument", "instrument bell\n wave sine\nend\n", 2, "in an instrument"},
        BadInput{"layer outside instrument", "layer\nend\n", 1, "belongs inside an instrument"},
        BadInput{"tempo out of range", "tempo 1000\n" INST "voice a bell\n C4:1\nend\n", 1, "the tempo must be between 20 and 300"},
        BadInput{"loop not yes or no", "loop maybe\n", 1, "expected yes or no"},
        BadInput{"no voices", INST, 5, "at least one voice"},
        BadInput{"empty voice", INST "voice a bell\n | |\nend\n", 6, "has no notes"},
        BadInput{"layer key error inside instrument", "instrument bell\n layer\n  adsr 1 2 3\n end\nend\n", 3,
                 "'adsr' expects 4 values, got 3"}));

TEST(ParseEffect, ReadsEveryLayerValue) {
  const char* text =
      "gain 0.5\n"
      "echo 0.2 0.3\n"
      "layer\n"
      "  wave square   # a comment\n"
      "  duty 0.25\n"
      "  freq A4 A5 fast 0.1\n"
      "  start 0.05\n"
      "  duration 0.3\n"
      "  adsr 0.01 0.02 0.5 0.2\n"
      "  volume 0.7\n"
      "  vibrato 5 0.5\n"
      "  tremolo 8 0.25\n"
      "  lowpass 3000 500\n"
      "  bend 0 -2 smooth\n"
      "end\n"
      "layer\n"
      "  freq 100\n"
      "  duration 1\n"
      "end\n";
  // The first layer sets each optional key and the second gives only what is required, so this one
  // text checks both the values read and the defaults.
  Effect e = parse_effect(text, "x.sfx");
  EXPECT_DOUBLE_EQ(e.gain, 0.5);
  EXPECT_DOUBLE_EQ(e.echo.delay, 0.2);
  EXPECT_DOUBLE_EQ(e.echo.feedback, 0.3);
  ASSERT_EQ(e.layers.size(), 2u);
  const Layer& a = e.layers[0];
  EXPECT_EQ(a.line, 3);
  EXPECT_EQ(a.wave, Wave::Square);
  EXPECT_DOUBLE_EQ(a.duty, 0.25);
  // Note names are turned into frequencies by calculation, so they are compared with a tolerance;
  // plain numbers in the text are compared as doubles.
  EXPECT_NEAR(a.freq_start, 440.0, 1e-9);
  EXPECT_NEAR(a.freq_end, 880.0, 1e-9);
  EXPECT_EQ(a.freq_curve, Curve::Fast);
  // The fourth 'freq' value is the time of the sweep, held apart from the layer's duration of 0.3.
  EXPECT_DOUBLE_EQ(a.freq_time, 0.1);
  EXPECT_DOUBLE_EQ(a.start, 0.05);
  EXPECT_DOUBLE_EQ(a.duration, 0.3);
  EXPECT_DOUBLE_EQ(a.attack, 0.01);
  EXPECT_DOUBLE_EQ(a.decay, 0.02);
  EXPECT_DOUBLE_EQ(a.sustain, 0.5);
  EXPECT_DOUBLE_EQ(a.release, 0.2);
  EXPECT_DOUBLE_EQ(a.volume, 0.7);
  EXPECT_DOUBLE_EQ(a.vibrato_rate, 5);
  EXPECT_DOUBLE_EQ(a.vibrato_depth, 0.5);
  EXPECT_DOUBLE_EQ(a.tremolo_rate, 8);
  EXPECT_DOUBLE_EQ(a.tremolo_depth, 0.25);
  EXPECT_DOUBLE_EQ(a.lowpass_start, 3000);
  EXPECT_DOUBLE_EQ(a.lowpass_end, 500);
  EXPECT_DOUBLE_EQ(a.bend_end, -2);
  EXPECT_EQ(a.bend_curve, Curve::Smooth);
  const Layer& b = e.layers[1];
  EXPECT_EQ(b.line, 16);
  // Sine is the wave used when a layer does not name one.
  EXPECT_EQ(b.wave, Wave::Sine);
  EXPECT_DOUBLE_EQ(b.freq_start, 100);
  EXPECT_DOUBLE_EQ(b.freq_end, 100);  // no sweep given: holds its pitch
  EXPECT_FALSE(b.has_lowpass);
}

TEST(ParseEffect, AcceptsWindowsLineEndingsAndTabs) {
  // If the carriage return stayed on the word, the last line would read as an unknown key instead
  // of 'end'. Tabs must separate words just as spaces do.
  Effect e = parse_effect("layer\r\n\tfreq\t220\r\n\tduration 0.5\r\nend\r\n", "x.sfx");
  ASSERT_EQ(e.layers.size(), 1u);
  EXPECT_DOUBLE_EQ(e.layers[0].freq_start, 220);
}

TEST(ParseScore, ExpandsRepeatsChordsRestsAndCarriedLengths) {
  // A note without a length takes the one before it, even from a rest: D4 gets 1/2 from C4, and
  // the G4 in the inner repeat gets 1/2 from 'r:1/2'. The '|' signs take no time.
  const char* text =
      "tempo 120\n"
      "instrument bell\n layer\n end\nend\n"
      "voice tune bell 0.5\n"
      "  | C4:1/2 D4 | [ E4:1 [ r:1/2 G4 ]x2 ]x2\n"
      "  C4+E4+G4:2\n"
      "end\n";
  Score s = parse_score(text, "x.score");
  EXPECT_DOUBLE_EQ(s.tempo, 120);
  // The text has no 'loop' line, so this checks that scores loop by default.
  EXPECT_TRUE(s.loop);
  ASSERT_EQ(s.voices.size(), 1u);
  const Voice& v = s.voices[0];
  EXPECT_DOUBLE_EQ(v.volume, 0.5);
  EXPECT_EQ(v.instrument, 0u);
  // C4 D4 | E4 (r G4)(r G4) | E4 (r G4)(r G4) | chord
  struct Want {
    double beat, length;
    int midi;
  };
  // Rests leave a gap in the beats but no entry. The outer repeat lasts 1 + 2 * (0.5 + 0.5) = 3
  // beats, so its second pass starts at 1 + 3 = 4 and the chord at 7. The three chord notes share
  // beat and length and keep their written order.
  const Want want[] = {{0, 0.5, 60},   {0.5, 0.5, 62}, {1, 1, 64},      {2.5, 0.5, 67}, {3.5, 0.5, 67},
                       {4, 1, 64},     {5.5, 0.5, 67}, {6.5, 0.5, 67},  {7, 2, 60},     {7, 2, 64},
                       {7, 2, 67}};
  // This must stop the test on a mismatch, as the loop below indexes both lists by the same count.
  ASSERT_EQ(v.notes.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_DOUBLE_EQ(v.notes[i].beat, want[i].beat) << "note " << i;
    EXPECT_DOUBLE_EQ(v.notes[i].length, want[i].length) << "note " << i;
    EXPECT_EQ(v.notes[i].midi, want[i].midi) << "note " << i;
  }
  EXPECT_EQ(v.notes[8].line, 8);
  EXPECT_DOUBLE_EQ(v.length_beats, 9);
  // The length is 1 + 3 + 3 + 2 = 9 beats, and at 120 beats a minute each lasts half a second.
  EXPECT_DOUBLE_EQ(s.seconds(), 4.5);
}

TEST(ParseScore, TrailingRestsCountTowardsTheLength) {
  Score s = parse_score("instrument i\n layer\n end\nend\nvoice v i\n C4:1 r:3\nend\n", "x.score");
  // The closing rest adds 3 beats without adding a note. In a loop this decides when the music
  // starts again and whether voices match.
  EXPECT_DOUBLE_EQ(s.voices[0].length_beats, 4);
  EXPECT_EQ(s.voices[0].notes.size(), 1u);
}

TEST(ParseScore, NonLoopingVoicesMayDifferInLength) {
  // The same mismatch is an error in a looping score. With 'loop no' it is accepted, and the score
  // is as long as its longest voice.
  Score s = parse_score("loop no\ninstrument i\n layer\n end\nend\nvoice a i\n C4:4\nend\nvoice b i\n C4:2\nend\n",
                        "x.score");
  EXPECT_FALSE(s.loop);
  EXPECT_DOUBLE_EQ(s.length_beats(), 4);
}

TEST(NoteNames, MapToMidiNumbers) {
  struct Case {
    const char* name;
    int midi;
  };
  // The number is 12 * (octave + 1) plus the steps above C, so G9 is 12 * 10 + 7 = 127, the top of
  // the range, and C-1 is 0, the bottom. Sharps and flats can meet on one number, and lower case
  // letters are accepted.
  for (Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"C#4", 61}, Case{"Db4", 61}, Case{"Bb3", 58},
                 Case{"B3", 59}, Case{"C-1", 0}, Case{"G9", 127}, Case{"e5", 76}}) {
    auto midi = parse_note_name(c.name);
    ASSERT_TRUE(midi.has_value()) << c.name;
    EXPECT_EQ(*midi, c.midi) << c.name;
  }
  // Some of these are malformed, others are well formed but out of range: Cb-1 would be -1, G#9
  // would be 128 and C10 would be 132.
  for (const char* bad : {"", "H4", "C", "C#", "C10", "Cb-1", "G#9", "C4x", "4"}) {
    EXPECT_FALSE(parse_note_name(bad).has_value()) << bad;
  }
  EXPECT_NEAR(note_frequency(69), 440.0, 1e-9);
  // Equal temperament from A4: nine semitones down is 440 * 2^(-9/12), about 261.6256.
  EXPECT_NEAR(note_frequency(60), 261.6256, 1e-3);
}

}  // namespace
}  // namespace bm::synth

namespace bm::synth {
namespace {

TEST(Comments, SharpsInsideWordsAreNotComments) {
  // A '#' opens a comment only at the start of a word, so '#short' is dropped while 'C#5' stays
  // whole. Cutting at any '#' would leave 'C', which has no octave and is no note.
  Effect e = parse_effect("layer # the only one\n freq C#5 F#5 # rising\n duration 0.1 #short\nend\n", "x.sfx");
  EXPECT_NEAR(e.layers[0].freq_start, note_frequency(73), 1e-9);
  EXPECT_NEAR(e.layers[0].freq_end, note_frequency(78), 1e-9);
  Score s = parse_score("instrument i\n layer\n end\nend\nvoice v i\n G#3:1 A#3+C#4:1 # two notes\nend\n", "x.score");
  // One single note and a chord of two make three entries, so index 2 is the C#4 of the chord.
  ASSERT_EQ(s.voices[0].notes.size(), 3u);
  EXPECT_EQ(s.voices[0].notes[0].midi, 56);
  EXPECT_EQ(s.voices[0].notes[2].midi, 61);
}

}  // namespace
}  // namespace bm::synth
