// Device requests: which addresses may be opened, and the seedable random source.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/device/Device.h"

using namespace bm;

namespace {

// Exercises address filtering, the random source and the request flags on the one device the
// engine shares. Addresses are checked both by the static rule and by openUrl, whose accepted
// requests collect in openedUrls for the tests to count or compare. Random draws advance shared
// generator state, so their order matters as much as the seed. TearDown resets the engine, because
// the tests expect empty records and zero counts when they begin.
class DeviceTest : public ::testing::Test {
 protected:
  void TearDown() override { Engine::reset(); }
};

TEST_F(DeviceTest, OnlyWebAndStoreAddressesOpen) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The refused rows cover other schemes, a missing host, and spaces, quotes, backticks or line
  // breaks in the text.
  const Case cases[] = {
      {"https://boomanor.example/privacy", true},
      {"http://boomanor.example", true},
      {"HTTPS://boomanor.example/a?b=c&d=%20e", true},
      {"market://details?id=com.boomanorstudio.boomanor", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://boomanor.example", false},
      {"intent://x#Intent;end", false},
      {"https:///etc/passwd", false},
      {"https://", false},
      {"https://a b", false},
      {"https://x\"; rm -rf ~", false},
      {"https://x\n--help", false},
      {"https://x`id`", false},
      {" https://x", false},
      {"", false},
  };
  Device& d = device();
  for (const Case& c : cases) {
    EXPECT_EQ(Device::urlAllowed(c.url), c.allowed) << c.url;
    EXPECT_EQ(d.openUrl(c.url), c.allowed) << c.url;  // headless: recorded, not opened
  }
  // Four of the sixteen rows are allowed, so refused addresses must leave no record.
  EXPECT_EQ(d.openedUrls().size(), 4u);
  // The letters are all ordinary, so it is the length, 3008 characters, that gets this refused.
  EXPECT_FALSE(Device::urlAllowed("https://" + std::string(3000, 'a')));
}

TEST_F(DeviceTest, SeededRandomRepeatsAndStaysInRange) {
  Device& d = device();
  auto draw = [&] {
    std::vector<float> v;
    for (int i = 0; i < 200; ++i) {
      // Integer arguments pick the whole-number overload and the float ones below pick the other,
      // so the replay covers both.
      v.push_back(static_cast<float>(d.randomRange(0, 10)));
      v.push_back(d.randomValue());
      v.push_back(d.randomRange(-2.0f, 3.0f));
    }
    return v;
  };
  d.seed(1234);
  const auto a = draw();
  d.seed(1234);
  EXPECT_EQ(draw(), a);
  d.seed(1235);
  EXPECT_NE(draw(), a);

  // The mapping from the generator to numbers is ours, so a seed replays the same game on
  // every platform; these values must never change.
  d.seed(7);
  // Each draw moves the generator on, so adding or reordering a call here changes the values after
  // it.
  EXPECT_EQ(d.randomRange(0, 100), 15);
  EXPECT_EQ(d.randomRange(-5, 5), -5);
  EXPECT_FLOAT_EQ(d.randomValue(), 0.11741424f);

  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int r = d.randomRange(3, 7);
    ASSERT_GE(r, 3);
    ASSERT_LT(r, 7);
    seen.insert(r);
    // Only two floats lie in this range, 0.5 and the next one up, so rounding in the scaling could
    // easily land on the excluded upper end.
    const float f = d.randomRange(0.5f, 0.5000001f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LT(f, 0.5000001f);
    const float v = d.randomValue();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
  // The upper end is excluded, so 3 to 7 gives 3, 4, 5 and 6, and all of them must turn up.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(d.randomRange(5, 5), 5);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(d.randomRange(5, 1), 5);
  EXPECT_EQ(d.randomRange(2.0f, 2.0f), 2.0f);
  // The span is 2^32 - 1, which does not fit in an int, so subtracting the ends as ints would
  // overflow.
  const int wide = d.randomRange(INT_MIN, INT_MAX);
  EXPECT_LT(wide, INT_MAX);
}

TEST_F(DeviceTest, AStoreAddressOpensItsWebPageOnADesktop) {
  Device& d = device();
  ASSERT_TRUE(Device::isDesktop());
  EXPECT_TRUE(d.openUrl("market://details?id=org.boomanor.game", "https://store.example/details?id=org.boomanor.game"));
  // An address that is already a web page opens as itself, and the second argument is not used.
  EXPECT_TRUE(d.openUrl("https://boomanor.example/index.html", "https://elsewhere.example"));
  EXPECT_TRUE(d.openUrl("market://details?id=x", ""));  // no web page given: the address itself
  EXPECT_FALSE(d.openUrl("market://details?id=x", "file:///etc/passwd"));  // the web page is checked too
  // Three entries for four calls: the refused one leaves nothing behind, not even its store
  // address.
  const std::vector<std::string> want = {"https://store.example/details?id=org.boomanor.game",
                                         "https://boomanor.example/index.html", "market://details?id=x"};
  EXPECT_EQ(d.openedUrls(), want);
}

TEST_F(DeviceTest, HeadlessRequestsAreRecordedNotSent) {
  Device& d = device();
  d.vibrate();
  EXPECT_EQ(d.vibrationCount(), 1);
  d.setScreenSleep(false);
  EXPECT_FALSE(d.screenSleepAllowed());
  EXPECT_FALSE(d.quitRequested());
  // The request only raises a flag here, so the test process carries on and can read it.
  d.quit();
  EXPECT_TRUE(d.quitRequested());
  EXPECT_TRUE(d.networkReachable());
  d.setNetworkReachable(false);
  EXPECT_FALSE(d.networkReachable());
}

}  // namespace
