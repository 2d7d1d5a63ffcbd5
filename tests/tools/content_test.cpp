// Checks of the game's content sources: every recipe, score and SVG in
// content/ must build, and the sprites and sounds the game uses must exist
// with the sizes and pivots the game relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "svg_info.hpp"
#include "synth.hpp"

namespace {

namespace fs = std::filesystem;
// The content path is fixed at compile time by a macro that the build has to define; without it
// this file does not compile.
const fs::path kContent = BM_CONTENT_SOURCE_DIR;

// Binary mode keeps carriage returns, so the parsers see the exact bytes on disk. A file that
// cannot be opened gives an empty string, not an error.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing directory gives an empty list, so a caller that needs files must check for them
// itself. The search does not go into subdirectories.
std::vector<fs::path> files(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  // Directory order is unspecified; sorting keeps the order of failures the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// Root mean square, summed in double to limit rounding over long sounds. {0.5, -0.5} gives
// sqrt(0.5 / 2) = 0.5, and no samples give 0 instead of a division by zero.
double rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

double peak(const std::vector<float>& s) {
  double p = 0.0;
  for (float v : s) p = std::max(p, double(std::abs(v)));
  return p;
}

TEST(ContentSounds, EveryEffectRendersShortAudibleAndClean) {
  std::vector<fs::path> all = files(kContent / "sounds", ".sfx");
  // Each required name starts as false and is set once its file turns up. Adding a sound the game
  // depends on means adding its name here.
  std::map<std::string, bool> needed = {{"pick_pop", false},   {"place_thunk", false}, {"place_soft", false},
                                        {"drop_floor", false}, {"bin_whoosh", false},  {"toybox_jingle", false},
                                        {"button_click", false}, {"squeak", false},   {"ghost_boo", false},
                                        {"cheer", false}};
  for (const fs::path& p : all) {
    SCOPED_TRACE(p.string());
    // The key is the file name without its extension. A file outside the list is simply inserted
    // as true, so extra effects are allowed and still get the checks below.
    needed[p.stem().string()] = true;
    std::vector<float> s = bm::synth::render_effect(bm::synth::parse_effect(read(p), p.string()));
    double seconds = double(s.size()) / bm::synth::kSampleRate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 3.0);
    EXPECT_GT(peak(s), 0.2);   // loud enough to hear over the music
    // The small tolerance absorbs float rounding at the limit.
    EXPECT_LE(peak(s), bm::synth::kMaxPeak + 1e-6);
    EXPECT_GT(rms(s), 0.02);
    EXPECT_LT(std::abs(s.front()), 0.02);  // no click at either end
    EXPECT_LT(std::abs(s.back()), 0.02);
  }
  // Checking after the loop reports each missing name in one run, even when the directory itself
  // is absent.
  for (const auto& [name, found] : needed) EXPECT_TRUE(found) << "missing content/sounds/" << name << ".sfx";
}

TEST(ContentSounds, VoiceLinesHaveText) {
  for (const char* name : {"lets_play", "boo"}) {
    fs::path p = kContent / "sounds" / "voice" / (std::string(name) + ".txt");
    ASSERT_TRUE(fs::exists(p)) << p;
    std::string text = read(p);
    // A file of nothing but blanks and line ends counts as having no text.
    EXPECT_NE(text.find_first_not_of(" \t\r\n"), std::string::npos) << p;
  }
}

TEST(ContentMusic, ScoresAreSeamlessLoopsOfHalfAMinuteToAMinute) {
  std::vector<fs::path> all = files(kContent / "music", ".score");
  // Besides requiring the theme, this stops the loop below from passing with no scores at all.
  ASSERT_TRUE(std::any_of(all.begin(), all.end(), [](const fs::path& p) { return p.stem() == "bedroom_theme"; }));
  for (const fs::path& p : all) {
    SCOPED_TRACE(p.string());
    bm::synth::Score score = bm::synth::parse_score(read(p), p.string());
    EXPECT_TRUE(score.loop);
    EXPECT_GE(score.seconds(), 30.0);
    EXPECT_LE(score.seconds(), 60.0);
    std::vector<float> s = bm::synth::render_score(score);
    EXPECT_GT(rms(s), 0.03);
    EXPECT_LE(peak(s), bm::synth::kMaxPeak + 1e-6);
    // The largest step between neighbouring samples is the yardstick for the seam, where the last
    // sample is followed by the first. With a largest step of 0.08, a seam of 0.05 passes and one
    // of 0.1 fails.
    double biggest_step = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) biggest_step = std::max(biggest_step, double(std::abs(s[i] - s[i - 1])));
    EXPECT_LE(std::abs(s.front() - s.back()), biggest_step);  // the seam is no jump
  }
}

TEST(ContentArt, EverySvgReadsAsASprite) {
  std::vector<fs::path> all = files(kContent / "art", ".svg");
  // Without this an empty directory would pass, since the loop would check nothing.
  ASSERT_FALSE(all.empty());
  for (const fs::path& p : all) {
    // An EXPECT rather than an ASSERT lets the loop go on, so one run names every damaged file.
    EXPECT_NO_THROW(bm::art::load_sprite(p.string())) << p;
  }
}

TEST(ContentArt, GameSpritesHaveTheirSizesAndPivots) {
  enum Pivot { Bottom, Centre };
  struct Want {
    const char* name;
    Pivot pivot;
    int w, h;  // 0: only checked to be a sensible item size
  };
  const Want wants[] = {
      {"bedroom_bg", Centre, 3600, 1080}, {"bed", Bottom, 0, 0},    {"shelf", Centre, 0, 0},
      {"table", Bottom, 0, 0},           {"tray", Bottom, 0, 0},   {"toybox", Bottom, 0, 0},
      {"bin", Bottom, 0, 0},             {"lamp", Bottom, 0, 0},   {"book_red", Bottom, 0, 0},
      {"book_blue", Bottom, 0, 0},       {"teddy", Bottom, 0, 0},  {"ball", Bottom, 0, 0},
      {"pillow", Bottom, 0, 0},          {"cup", Bottom, 0, 0},    {"cup_blue", Bottom, 0, 0},
      {"toy_car", Bottom, 0, 0},         {"duck", Bottom, 0, 0},   {"candle", Bottom, 0, 0},
      {"clock", Bottom, 0, 0},           {"ghost", Centre, 0, 0},  {"pumpkin", Bottom, 0, 0},
      {"button", Centre, 160, 160},      {"sparkle", Centre, 32, 32}, {"dot", Centre, 16, 16},
      {"ui_panel", Centre, 200, 200},
  };
  for (const Want& w : wants) {
    fs::path p = kContent / "art" / (std::string(w.name) + ".svg");
    ASSERT_TRUE(fs::exists(p)) << p;
    bm::art::Sprite s = bm::art::load_sprite(p.string());
    EXPECT_DOUBLE_EQ(s.pivot_x, 0.5) << w.name;
    // The vertical pivot is measured from the bottom edge, so Bottom means 0 and Centre means 0.5.
    EXPECT_DOUBLE_EQ(s.pivot_y, w.pivot == Bottom ? 0.0 : 0.5) << w.name;
    // A width of 0 in the table selects the range check, and the height is then ignored.
    if (w.w) {
      EXPECT_EQ(s.width, w.w) << w.name;
      EXPECT_EQ(s.height, w.h) << w.name;
    } else {
      // The shorter side sets the lower bound and the longer side the upper: 30 by 600 passes, 20
      // by 100 does not.
      EXPECT_GE(std::min(s.width, s.height), 30) << w.name;
      EXPECT_LE(std::max(s.width, s.height), 600) << w.name;
    }
  }
  bm::art::Sprite panel = bm::art::load_sprite((kContent / "art" / "ui_panel.svg").string());
  // The order is left, bottom, right, top. On a panel of 200 by 200 this leaves a middle of 120 by
  // 120.
  EXPECT_EQ(panel.border, (std::array<double, 4>{40, 40, 40, 40}));
}

}  // namespace
