// The settings store: values, persistence, damaged files, failed writes and bad keys.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "tests/TestFiles.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bm-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l >= LogLevel::Warning) lines.emplace_back(t);
    });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    Engine::reset();
    fs::remove_all(dir);
  }
  fs::path file() const { return dir / "settings.txt"; }
  fs::path dir;
  std::vector<std::string> lines;  // warnings and errors logged
};

TEST_F(SettingsTest, ValuesSetReadAndSurviveANewStore) {
  {
    Settings s;
    s.setFolder(dir.string());
    EXPECT_FALSE(s.hasKey("SoundOn"));
    EXPECT_EQ(s.getInt("SoundOn"), 0);  // missing keys read 0 ...
    EXPECT_EQ(s.getInt("SoundOn", 7), 7);  // ... or the caller's default
    s.setInt("SoundOn", 1);
    s.setInt("Coins", INT_MIN);
    s.setInt("Room Visits: attic", INT_MAX);
    s.setInt("Coins", -42);
    EXPECT_TRUE(s.hasKey("SoundOn"));
    EXPECT_EQ(s.getInt("Coins"), -42);
    s.deleteKey("SoundOn");
    EXPECT_FALSE(s.hasKey("SoundOn"));
  }
  EXPECT_FALSE(fs::exists(dir / "settings.txt.tmp"));
  const std::string text = readAll(file());
  EXPECT_EQ(text.rfind("boomanor-settings 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nend 2 "), std::string::npos) << text;

  Settings again;
  again.setFolder(dir.string());
  EXPECT_EQ(again.getInt("Coins"), -42);
  EXPECT_EQ(again.getInt("Room Visits: attic"), INT_MAX);
  EXPECT_FALSE(again.hasKey("SoundOn"));
  EXPECT_TRUE(lines.empty()) << lines.front();

  // The store the game reaches through the engine reads the same folder.
  settings().setFolder(dir.string());
  EXPECT_EQ(settings().getInt("Coins"), -42);
}

// A torn, hand-edited or otherwise damaged file reads as empty with exactly one warning
// naming the file, and is kept aside so nothing the player had is lost.
TEST_F(SettingsTest, DamagedFileReadsEmptyWithOneWarningAndIsKept) {
  const std::string good = Settings::format({{"Coins", 12}, {"SoundOn", 1}});
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  std::string flipped = good;
  flipped[flipped.find("12")] = '9';  // same length, same count: only the checksum sees it
  const std::vector<Case> cases = {
      {"garbage", "\x7f" "ELF\x01\x02 random bytes\n\n", "not a settings file"},
      {"empty (torn before the first write)", "", "the file is empty"},
      {"truncated", good.substr(0, good.find("SoundOn") + 4), "line 3: expected key=value"},
      {"cut before the end line", good.substr(0, good.find("end ")), "no end line"},
      {"bad checksum", flipped, "checksum does not match"},
      {"wrong count", "boomanor-settings 1\na=1\nend 2 00000000\n", "counts 2 keys"},
      {"duplicate key", "boomanor-settings 1\na=1\na=2\nend 2 00000000\n", "appears twice"},
      {"value out of range", "boomanor-settings 1\na=99999999999\nend 1 00000000\n", "bad value"},
      {"text after the end", good + "b=2\n", "after the end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    fs::remove(dir / "settings.txt.damaged");
    writeAll(file(), c.text);
    Settings s;
    s.setFolder(dir.string());
    EXPECT_FALSE(s.hasKey("Coins"));
    EXPECT_EQ(s.getInt("Coins"), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    EXPECT_EQ(readAll(dir / "settings.txt.damaged"), c.text);

    s.setInt("Coins", 3);  // a fresh, valid file replaces it
    Settings after;
    after.setFolder(dir.string());
    EXPECT_EQ(after.getInt("Coins"), 3);
    EXPECT_EQ(lines.size(), 1u);
  }

  lines.clear();
  fs::remove(file());
  fs::create_directory(file());  // present but unreadable as a file
  Settings s;
  s.setFolder(dir.string());
  EXPECT_EQ(s.getInt("Coins"), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot be read"), std::string::npos) << lines[0];
}

// Every damaged store is kept under a name of its own, and so is one too large to be ours:
// a second damage never replaces the first copy, and the next write never takes either.
TEST_F(SettingsTest, EachDamagedOrOversizedStoreIsKeptUnderItsOwnName) {
  const std::string first = "boomanor-settings 1\nCoins=1\n";  // cut before its end line
  const std::string second = "not ours at all\n";
  const std::string huge = "boomanor-settings 1\n" + std::string((1u << 20) + 10, 'x') + "\n";
  const struct {
    const std::string* text;
    const char* keptAs;
  } runs[] = {{&first, "settings.txt.damaged"}, {&second, "settings.txt.damaged.2"}, {&huge, "settings.txt.damaged.3"}};
  for (auto& r : runs) {
    SCOPED_TRACE(r.keptAs);
    lines.clear();
    writeAll(file(), *r.text);
    Settings s;
    s.setFolder(dir.string());
    EXPECT_EQ(s.getInt("Coins", -1), -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find((dir / r.keptAs).string()), std::string::npos) << lines[0];
    s.setInt("Coins", 5);  // the new store is written beside the kept ones
  }
  EXPECT_EQ(readAll(dir / "settings.txt.damaged"), first);
  EXPECT_EQ(readAll(dir / "settings.txt.damaged.2"), second);
  EXPECT_EQ(readAll(dir / "settings.txt.damaged.3"), huge);
  Settings after;
  after.setFolder(dir.string());
  EXPECT_EQ(after.getInt("Coins"), 5);
}

// With every copy's name taken the oldest copy goes, the rest move down a name, and the
// newest damaged store is kept under the last one: the next write never takes it.
TEST_F(SettingsTest, WithEveryCopyKeptTheOldestGivesWayToTheNewest) {
  auto kept = [&](int n) { return dir / ("settings.txt.damaged" + (n == 1 ? std::string() : "." + std::to_string(n))); };
  for (int n = 1; n <= 999; ++n) writeAll(kept(n), "copy " + std::to_string(n) + "\n");
  const std::string latest = "not ours at all, the latest\n";
  writeAll(file(), latest);
  Settings s;
  s.setFolder(dir.string());
  EXPECT_EQ(s.getInt("Coins", -1), -1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(kept(999).string()), std::string::npos) << lines[0];
  s.setInt("Coins", 5);
  EXPECT_EQ(readAll(kept(999)), latest);
  EXPECT_EQ(readAll(kept(998)), "copy 999\n");
  EXPECT_EQ(readAll(kept(1)), "copy 2\n");
  EXPECT_FALSE(fs::exists(kept(1000)));
  Settings after;
  after.setFolder(dir.string());
  EXPECT_EQ(after.getInt("Coins"), 5);
}

// The settings fuzzer starts from this seed: it must be a store the reader accepts, or the
// fuzzer never reaches the path that reads values.
TEST_F(SettingsTest, TheFuzzersValidSeedIsAccepted) {
  Settings::Values v;
  std::string error;
  EXPECT_TRUE(Settings::parse(readAll(fs::path(BM_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "seeds" / "settings" / "valid.txt"), v, error))
      << error;
  EXPECT_EQ(v.size(), 3u);
}

TEST_F(SettingsTest, ParseAcceptsOnlyWhatFormatWrites) {
  const Settings::Values values{{"a", 1}, {" spaced key ", -7}, {std::string(200, 'k'), INT_MAX}};
  Settings::Values back;
  std::string error;
  ASSERT_TRUE(Settings::parse(Settings::format(values), back, error)) << error;
  EXPECT_EQ(back, values);
  ASSERT_TRUE(Settings::parse(Settings::format({}), back, error)) << error;
  EXPECT_TRUE(back.empty());
  // Every cut of a good file is refused (a torn write is never read as fewer settings).
  const std::string text = Settings::format(values);
  for (size_t n = 0; n + 1 < text.size(); ++n)
    EXPECT_FALSE(Settings::parse(text.substr(0, n), back, error)) << "cut at " << n;
}

// A write that cannot happen keeps the old file; the value stays in memory for this run.
TEST_F(SettingsTest, FailedWriteKeepsOldFileAndValues) {
  {
    Settings s;
    s.setFolder(dir.string());
    s.setInt("Coins", 1);
    ASSERT_TRUE(s.lastWriteOk());
    const std::string before = readAll(file());
    // The temporary file's name taken by a folder: fails even for root, unlike permissions.
    fs::create_directory(dir / "settings.txt.tmp");
    s.setInt("Coins", 2);
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(s.getInt("Coins"), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("settings.txt.tmp"), std::string::npos) << lines[0];
    EXPECT_EQ(readAll(file()), before);
    EXPECT_TRUE(fs::is_directory(dir / "settings.txt.tmp"));
  }
  Settings again;
  again.setFolder(dir.string());
  EXPECT_EQ(again.getInt("Coins"), 1);

  // A data folder that cannot exist (its parent is a regular file).
  lines.clear();
  writeAll(dir / "plain-file", "x");
  Settings nowhere;
  nowhere.setFolder((dir / "plain-file" / "data").string());
  EXPECT_EQ(lines.size(), 1u);  // cannot make the folder
  nowhere.setInt("Coins", 5);
  EXPECT_FALSE(nowhere.lastWriteOk());
  EXPECT_EQ(nowhere.getInt("Coins"), 5);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(SettingsTest, BadKeysAreRefused) {
  Settings s;
  s.setFolder(dir.string());
  const std::vector<std::string> bad = {"", "a=b", "=", "line\nbreak", "tab\tkey", std::string("nul\0key", 7),
                                        std::string(201, 'k'), "caf\xc3\xa9"};
  for (const std::string& key : bad) {
    lines.clear();
    s.setInt(key, 1);
    EXPECT_FALSE(s.hasKey(key));
    EXPECT_EQ(lines.size(), 1u);
  }
  EXPECT_FALSE(fs::exists(file()));  // nothing was written for them
  s.setInt(std::string(200, 'k'), 1);
  EXPECT_TRUE(s.hasKey(std::string(200, 'k')));
}

}  // namespace
