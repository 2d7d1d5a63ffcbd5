// The frame loop's pacing rule: every frame is drawn while a finger is on the screen, for
// two seconds after it, and while anything but ambient motion moves; otherwise 30 a second;
// the first touch after rest is drawn on that very frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FramePacer.h"

using bm::FramePacer;

namespace {

struct Stretch {
  const char* what;
  double fps;            // the display's rate
  double from, to;       // seconds of the stretch
  bool touching, busy;   // through the stretch
  double expectedDrawnPerSecond;
};

TEST(FramePacerTest, DrawnFramesAtEachKindOfMoment) {
  // Each stretch follows the one before in the same loop.
  const std::vector<Stretch> table = {
      {"just started, nothing touched, only ambient motion", 60, 0, 1, false, false, 30},
      {"a finger down", 60, 1, 3, true, false, 60},
      {"within two seconds of the finger lifting", 60, 3, 4.9, false, false, 60},
      {"at rest with ambient motion", 60, 5.1, 9, false, false, 30},
      {"an item falls (non-ambient motion)", 60, 9, 10, false, true, 60},
      {"at rest again as soon as it has landed", 60, 10, 20, false, false, 30},
      {"a display at 120 rests at 30 too", 120, 20, 30, false, false, 30},
      {"a display at 144 rests at 30 as well", 144, 30, 40, false, false, 30},
  };
  FramePacer p;
  for (const Stretch& s : table) {
    SCOPED_TRACE(s.what);
    int drawn = 0, frames = 0;
    // A little jitter, as a real loop has: every third frame comes 1 ms early.
    for (double t = s.from; t < s.to - 1e-9; t += 1.0 / s.fps, ++frames) {
      const double jitter = frames % 3 == 2 ? -0.001 : 0;
      if (p.shouldDraw(FramePacer::Frame{t + jitter, s.touching, s.busy})) ++drawn;
    }
    EXPECT_NEAR(drawn / (s.to - s.from), s.expectedDrawnPerSecond, s.expectedDrawnPerSecond * 0.04);
  }
}

TEST(FramePacerTest, TheFirstTouchAfterRestIsDrawnOnItsFrame) {
  FramePacer p;
  double t = 0;
  for (; t < 5; t += 1.0 / 60) p.shouldDraw(FramePacer::Frame{t, false, false});
  ASSERT_TRUE(p.resting());
  // Whichever frame the touch lands on, that frame is drawn, and so is every frame after.
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(p.shouldDraw(FramePacer::Frame{t, true, false})) << k;
    EXPECT_FALSE(p.resting());
    t += 1.0 / 60;
    EXPECT_TRUE(p.shouldDraw(FramePacer::Frame{t, false, false}));
    for (; t < 10.0 * (k + 1); t += 1.0 / 60) p.shouldDraw(FramePacer::Frame{t, false, false});
    t += 1.0 / 60;  // the next touch lands on the other frame of a pair
  }
  // Non-ambient motion starting at rest is drawn at once as well.
  ASSERT_TRUE(p.resting());
  EXPECT_TRUE(p.shouldDraw(FramePacer::Frame{t, false, true}));
}

}  // namespace
