// The command-line tools as the build runs them: exit status, messages and
// output files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built tools through the shell and judges them by exit status, stderr text and the files
// they leave. Each test gets an empty directory, writes its inputs there with file(), quotes the
// paths with q() and starts the tool with run(), which returns an Outcome. In these tests status 0
// means success, 1 means input that could not be used and 2 means a wrong command line.
struct Outcome {
  int status;
  std::string err;
};

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Named after the running test, so tests don't share files. It is emptied first, or output
    // from an earlier run could satisfy an existence check.
    dir_ = fs::path(BM_TEST_TMP_DIR) / (std::string("cli_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  fs::path file(const std::string& name, const std::string& text) const {
    fs::path p = dir_ / name;
    // Binary mode keeps the bytes as given, and the temporary stream closes here, so a tool
    // started next reads the full text.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  Outcome run(const std::string& args) const {
    fs::path err = dir_ / "stderr.txt";
    // Only stderr is redirected. Each run overwrites the same file, so an Outcome holds the
    // messages of its own run.
    std::string cmd = args + " 2>" + err.string();
    int rc = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // system() returns a wait status, not the exit code. WEXITSTATUS is meaningful only after a
    // normal exit, so a tool killed by a signal gives -1 and matches no expected status.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
  }

  fs::path dir_;
};

// Single quotes keep the shell from splitting or expanding a path.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

TEST_F(Cli, SynthWritesWavFiles) {
  fs::path sfx = file("pop.sfx", "layer\n freq 600 300\n duration 0.1\nend\n");
  fs::path score = file("tune.score", "tempo 120\ninstrument i\n layer\n end\nend\nvoice v i\n C4:1 E4:1\nend\n");
  fs::path a = dir_ / "pop.wav", b = dir_ / "tune.wav";
  EXPECT_EQ(run(std::string(BM_SYNTH_EXE) + " sfx " + q(sfx) + " " + q(a)).status, 0);
  EXPECT_EQ(run(std::string(BM_SYNTH_EXE) + " score " + q(score) + " " + q(b)).status, 0);
  ASSERT_TRUE(fs::exists(a));
  // At 44100 samples a second, 0.1 s is 4410 samples of 2 bytes after a 44-byte header; the effect
  // must be longer than that.
  EXPECT_GT(fs::file_size(a), 44u + 2u * 4410u);
  EXPECT_EQ(fs::file_size(b), 44u + 2u * 44100u);  // two beats at 120 bpm, looped
}

TEST_F(Cli, SynthReportsFileAndLineAndFails) {
  fs::path bad = file("bad.sfx", "# pop\nlayer\n  wave wobble\nend\n");
  fs::path out = dir_ / "bad.wav";
  // Put there before the run, so the last check proves that the file was removed and not just
  // never written.
  file("bad.wav", "stale");
  Outcome r = run(std::string(BM_SYNTH_EXE) + " sfx " + q(bad) + " " + q(out));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, bad.string() + ":3: unknown wave 'wobble' (use sine, square, triangle, saw or noise)\n");
  EXPECT_FALSE(fs::exists(out));  // a failed render leaves nothing that looks built
}

TEST_F(Cli, SynthUsageAndMissingInput) {
  EXPECT_EQ(run(std::string(BM_SYNTH_EXE) + " sing a b").status, 2);
  EXPECT_EQ(run(std::string(BM_SYNTH_EXE) + " sfx onlyone").status, 2);
  Outcome r = run(std::string(BM_SYNTH_EXE) + " sfx " + q(dir_ / "none.sfx") + " " + q(dir_ / "o.wav"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("none.sfx: cannot open"), std::string::npos) << r.err;
}

TEST_F(Cli, ManifestWrittenForGoodSvgs) {
  fs::path a = file("cup.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="100" data-pivot="0.5 0"/>)");
  fs::path b = file("ball.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80"/>)");
  // Neither level exists yet, so the tool has to create both.
  fs::path out = dir_ / "out" / "art";
  ASSERT_EQ(run(std::string(BM_ARTMANIFEST_EXE) + " " + q(out) + " " + q(a) + " " + q(b)).status, 0);
  std::ifstream in(out / "manifest.json");
  std::stringstream json;
  json << in.rdbuf();
  EXPECT_EQ(json.str(),
            "{\n  \"sprites\": {\n"
            "    \"ball\": {\"file\": \"ball.png\", \"size\": [80, 80], \"pivot\": [0.5, 0.5], \"border\": [0, 0, 0, 0], \"hires\": {\"scale\": 2, \"tiles\": [{\"file\": \"2x/ball.png\", \"from\": 0, \"to\": 160, \"left\": 0, \"width\": 160}]}},\n"
            "    \"cup\": {\"file\": \"cup.png\", \"size\": [90, 100], \"pivot\": [0.5, 0], \"border\": [0, 0, 0, 0], \"hires\": {\"scale\": 2, \"tiles\": [{\"file\": \"2x/cup.png\", \"from\": 0, \"to\": 180, \"left\": 0, \"width\": 180}]}}\n"
            "  }\n}\n");
}

TEST_F(Cli, ManifestFailsNamingEveryDamagedSvg) {
  fs::path good = file("cup.svg", R"(<svg width="90" height="100"/>)");
  fs::path cut = file("cut.svg", R"(<svg width="90" height="100"><g>)");
  fs::path nosize = file("nosize.svg", R"(<svg viewBox="0 0 10 10"></svg>)");
  fs::path out = dir_ / "art";
  file("art/manifest.json", "{}");  // from an earlier, good build
  Outcome r = run(std::string(BM_ARTMANIFEST_EXE) + " " + q(out) + " " + q(good) + " " + q(cut) + " " + q(nosize));
  EXPECT_EQ(r.status, 1);
  // Both damaged files must be named after one run, so the tool can't stop at the first error. The
  // good file must not appear in the messages.
  EXPECT_NE(r.err.find(cut.string() + ":1: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(nosize.string() + ":1: the <svg> element has no width"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cup.svg"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out / "manifest.json"));
}

TEST_F(Cli, ManifestRejectsTwoSpritesWithOneName) {
  // An output stream creates no directories, so both must exist before file() writes into them.
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  fs::path a = file("a/cup.svg", R"(<svg width="9" height="9"/>)");
  fs::path b = file("b/cup.svg", R"(<svg width="9" height="9"/>)");
  // The paths differ but both give the sprite name cup, and the message must quote that name.
  Outcome r = run(std::string(BM_ARTMANIFEST_EXE) + " " + q(dir_ / "out") + " " + q(a) + " " + q(b));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("'cup'"), std::string::npos) << r.err;
}

}  // namespace
