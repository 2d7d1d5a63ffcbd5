// Checking a picture file without decoding it, as a headless run does for every picture of
// its scene: a whole PNG passes with its size, and any cut or damaged byte is caught.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/ImageFile.h"

using namespace bm;

namespace {

class ImageCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name in the file: ctest runs the tests of this file side by side.
    path = testing::TempDir() + "/image_check_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    ImagePixels px;
    px.width = 6;  // small, as every byte of it is cut and damaged in turn
    px.height = 4;
    px.fill(Color{0.2f, 0.4f, 0.9f, 1});
    px.fillRect(1, 1, 3, 2, Color{1, 0.5f, 0, 0.5f});
    std::string error;
    ASSERT_TRUE(saveImagePng(path, px, error)) << error;
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    whole = ss.str();
    ASSERT_GT(whole.size(), sizeof kPngSignature + 3 * 12);
  }
  void TearDown() override { std::remove(path.c_str()); }

  // A new file each time: rewriting one in place makes the file system flush it first.
  void put(const std::string& bytes) {
    std::remove(path.c_str());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  bool check(std::string* why = nullptr) {
    int w = -1, h = -1;
    std::string error;
    const bool ok = checkImageFile(path, w, h, error);
    if (why) *why = error;
    if (ok) EXPECT_TRUE(w == 6 && h == 4) << w << "x" << h;
    else EXPECT_NE(error.find(path), std::string::npos) << "the message names the file: " << error;
    return ok;
  }

  std::string path, whole;
};

TEST_F(ImageCheckTest, AWholePictureGivesItsSizeAndDecodesToTheSame) {
  EXPECT_TRUE(check());
  ImagePixels img;
  std::string error;
  ASSERT_TRUE(loadImagePixels(path, img, error)) << error;
  EXPECT_EQ(img.width, 6);
  EXPECT_EQ(img.height, 4);
}

TEST_F(ImageCheckTest, EveryCutIsCaught) {
  // A build killed while writing leaves any prefix of the file.
  for (size_t n = 0; n < whole.size(); ++n) {
    put(whole.substr(0, n));
    EXPECT_FALSE(check()) << "cut to " << n << " of " << whole.size() << " bytes";
  }
}

TEST_F(ImageCheckTest, EveryDamagedByteIsCaught) {
  for (size_t i = 0; i < whole.size(); ++i) {
    std::string bad = whole;
    bad[i] = static_cast<char>(bad[i] ^ 0x10);
    put(bad);
    EXPECT_FALSE(check()) << "byte " << i << " of " << whole.size() << " changed";
  }
}

TEST_F(ImageCheckTest, FilesThatAreNoPictureOrNoFileAreRefused) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text", "not a picture at all"},
      {"a signature and nothing else", std::string(reinterpret_cast<const char*>(kPngSignature), sizeof kPngSignature)},
      {"no header chunk first", whole.substr(0, 8) + whole.substr(8 + 25)},
      {"a header and an end, no image data", whole.substr(0, 8 + 25) + whole.substr(whole.size() - 12)},
  };
  for (auto& c : cases) {
    put(c.bytes);
    EXPECT_FALSE(check()) << c.what;
  }
  std::remove(path.c_str());
  std::string why;
  EXPECT_FALSE(check(&why));
}

}  // namespace
