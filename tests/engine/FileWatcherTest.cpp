// The file watcher behind live reload: a file is reported once it is whole, each once a look,
// in folders made after the watch began too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileWatcher.h"

namespace {

namespace fs = std::filesystem;
using bm::FileWatcher;

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileWatcher::available()) GTEST_SKIP() << "no file watching on this platform";
    dir = fs::path(::testing::TempDir()) / ("watch-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::string error;
    ASSERT_TRUE(w.watch(dir.string(), error)) << error;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  FileWatcher w;
};

TEST_F(FileWatcherTest, AFileIsReportedOnceItIsClosedAndOnlyOnce) {
  const fs::path f = dir / "scenes" / "Room.json";
  std::FILE* out = std::fopen(f.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("{\"scene\": ", out);
  std::fflush(out);
  EXPECT_TRUE(w.poll().empty()) << "half written: not yet";
  std::fputs("\"Room\"}", out);
  std::fclose(out);
  std::ofstream(f, std::ios::app) << "\n";  // written twice before the next look
  EXPECT_EQ(w.poll(), std::vector<std::string>{f.string()});
  EXPECT_TRUE(w.poll().empty());
}

TEST_F(FileWatcherTest, AFileMovedIntoPlaceAndOneInANewFolderAreReported) {
  const fs::path tmp = dir / "saving.tmp";
  std::ofstream(tmp) << "x";
  (void)w.poll();
  fs::rename(tmp, dir / "scenes" / "Hall.json");
  fs::create_directories(dir / "templates" / "props");
  std::ofstream(dir / "templates" / "props" / "owl.json") << "{}";
  const auto got = w.poll();
  EXPECT_NE(std::find(got.begin(), got.end(), (dir / "scenes" / "Hall.json").string()), got.end());
  // Written into the new folder right after it was made, before it was watched, or after:
  // either way it is seen.
  std::ofstream(dir / "templates" / "props" / "owl.json") << "{}";
  const auto again = w.poll();
  EXPECT_NE(std::find(again.begin(), again.end(), (dir / "templates" / "props" / "owl.json").string()), again.end());
}

TEST(FileWatcher, AMissingFolderIsRefusedWithItsName) {
  if (!FileWatcher::available()) GTEST_SKIP();
  FileWatcher w;
  std::string error;
  EXPECT_FALSE(w.watch("/no/such/folder/here", error));
  EXPECT_NE(error.find("/no/such/folder/here"), std::string::npos);
}

}  // namespace
