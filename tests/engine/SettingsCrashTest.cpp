// The settings store survives being killed mid-write and a full disk: whatever happens,
// the file reads back as the values before or after some write, never as a damaged file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

const char* kKeys[] = {"Music", "Sound", "Vibration", "ConsentGiven", "LaunchCount"};
constexpr int kKeyCount = 5;

fs::path makeTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "bm-settings-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  return made ? fs::path(made) : fs::path();
}

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The writer: sets every key to generation g, one key at a time, for ever.
[[noreturn]] void writeForever(const fs::path& dir, int firstGeneration) {
  Log::setLevel(LogLevel::Off);
  settings().setFolder(dir.string());
  for (int g = firstGeneration;; ++g)
    for (auto* k : kKeys) settings().setInt(k, g);
}

class SettingsCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    Engine::reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(SettingsCrashTest, KilledAtRandomPointsAlwaysLeavesOldOrNewValues) {
  {
    Log::setLevel(LogLevel::Off);
    settings().setFolder(dir.string());
    for (auto* k : kKeys) settings().setInt(k, 1);
    Engine::reset();
    Log::setLevel(LogLevel::Info);
  }
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int lastGeneration = 1;
  for (int round = 0; round < 1000; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) writeForever(dir, lastGeneration + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    const std::string text = readFile(dir / Settings::kFileName);
    Settings::Values v;
    std::string err;
    ASSERT_TRUE(Settings::parse(text, v, err)) << "round " << round << ": " << err << "\n" << text;
    ASSERT_FALSE(fs::exists(dir / "settings.txt.damaged")) << "round " << round;
    // The writes go key by key, so the file holds generation g for a prefix of the keys and
    // g - 1 for the rest: each write is either wholly there or not at all.
    ASSERT_EQ(v.size(), static_cast<size_t>(kKeyCount)) << "round " << round;
    const int first = v.at(kKeys[0]);
    ASSERT_GE(first, lastGeneration) << "round " << round << ": values went back in time";
    for (int i = 1; i < kKeyCount; ++i) {
      const int x = v.at(kKeys[i]);
      ASSERT_TRUE(x == first || x == first - 1) << "round " << round << " key " << kKeys[i];
      ASSERT_LE(x, v.at(kKeys[i - 1])) << "round " << round;
    }
    lastGeneration = v.at(kKeys[kKeyCount - 1]);
  }
}

TEST_F(SettingsCrashTest, FullDiskKeepsTheOldFileAndTheValuesInMemory) {
  Log::setLevel(LogLevel::Off);
  settings().setFolder(dir.string());
  settings().setInt("Music", 1);
  Engine::reset();
  const std::string before = readFile(dir / Settings::kFileName);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file-size limit makes every write past a few bytes fail, as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    settings().setFolder(dir.string());
    settings().setInt("Sound", 7);
    const bool ok = !settings().lastWriteOk() && settings().getInt("Sound") == 7 && settings().getInt("Music") == 1;
    _exit(ok ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported, or values were lost";
  EXPECT_EQ(readFile(dir / Settings::kFileName), before);
  Settings::Values v;
  std::string err;
  EXPECT_TRUE(Settings::parse(readFile(dir / Settings::kFileName), v, err)) << err;
  Log::setLevel(LogLevel::Info);
}

TEST_F(SettingsCrashTest, UnwritableFolderKeepsTheOldFile) {
  Log::setLevel(LogLevel::Off);
  settings().setFolder(dir.string());
  settings().setInt("Music", 1);
  Engine::reset();
  const std::string before = readFile(dir / Settings::kFileName);
  // Root ignores permission bits, so block the temporary file's name instead; otherwise
  // make the folder read-only as a player's file system would be.
  const bool root = geteuid() == 0;
  if (root) {
    fs::create_directory(dir / "settings.txt.tmp");
  } else {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  settings().setFolder(dir.string());
  settings().setInt("Music", 0);
  EXPECT_FALSE(settings().lastWriteOk());
  EXPECT_EQ(settings().getInt("Music"), 0);  // the run goes on with what the player chose
  if (!root) fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(readFile(dir / Settings::kFileName), before);
  Log::setLevel(LogLevel::Info);
}

}  // namespace
