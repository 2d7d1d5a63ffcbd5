// The program finds its data from where it is: the installed layout beside bin/, a build
// folder's paths file, or the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DataFolders.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

// Checks where findDataFoldersFrom finds the content and generated folders, using real folder
// trees on disk. Each test builds its tree under a root that SetUp names after the running test
// and empties first, then passes a starting folder as text and compares the two results as
// strings. The cases go from the installed layout, through a paths file further up, to the plain
// relative names.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("data_folders_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  static void mk(const fs::path& p) { fs::create_directories(p); }
  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // search reads it.
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path root;
};

TEST_F(DataFoldersTest, InstalledLayoutBesideTheProgram) {
  mk(root / "usr/bin");
  mk(root / "usr/share/boomanor/content");
  mk(root / "usr/share/boomanor/generated");
  // A build folder's file further up must not win over the installed data.
  write(root / kDataPathsFile, (root / "x").string() + "\n" + (root / "y").string() + "\n");
  const DataFolders d = findDataFoldersFrom((root / "usr/bin/").string());
  EXPECT_EQ(d.content, (root / "usr/share/boomanor/content").string());
  EXPECT_EQ(d.generated, (root / "usr/share/boomanor/generated").string());
}

TEST_F(DataFoldersTest, ABuildFolderNamesItsFoldersInAFileUpTheTree) {
  mk(root / "src/content");
  mk(root / "build/content");
  mk(root / "build/tests/scenarios");
  // The first line names content, the second generated. The carriage return after the first must
  // not end up in the path.
  write(root / "build" / kDataPathsFile, (root / "src/content").string() + "\r\n" + (root / "build/content").string() + "\n");
  // From build/ the file lies in the starting folder itself, from build/tests/scenarios/ it is two
  // levels up.
  for (const char* from : {"build/", "build/tests/scenarios/"}) {
    const DataFolders d = findDataFoldersFrom((root / from).string());
    EXPECT_EQ(d.content, (root / "src/content").string()) << from;
    EXPECT_EQ(d.generated, (root / "build/content").string()) << from;
  }
}

TEST_F(DataFoldersTest, ABrokenPathsFileOrNothingFallsBackToTheWorkingFolder) {
  struct Case {
    const char* what;
    std::string text;
  };
  mk(root / "bin");
  // The one-line case names a folder that exists, so it is the lack of a second line that makes
  // the file unusable.
  const Case cases[] = {{"empty", ""}, {"one line", (root / "bin").string()}, {"folders that are not there", "/no/such\n/nor/this\n"}};
  for (const Case& c : cases) {
    write(root / "bin" / kDataPathsFile, c.text);
    const DataFolders d = findDataFoldersFrom((root / "bin/").string());
    EXPECT_EQ(d.content, "content") << c.what;
    EXPECT_EQ(d.generated, "generated") << c.what;
  }
  EXPECT_EQ(findDataFoldersFrom("").content, "content");
}

}  // namespace
