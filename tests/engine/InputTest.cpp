// Touch phases frame by frame, the primary pointer, the back key, multi-touch, dropped bad
// events, and recording a session and playing it back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"

using namespace bm;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Engine::reset();
    for (auto& p : files) std::filesystem::remove(p);
  }
  static void frame() { Engine::get().frame(1.0f / 60); }
  Input& in() { return input(); }
  std::string tempFile(const char* name) {
    files.push_back((std::filesystem::temp_directory_path() / (std::string("bm-input-") + name)).string());
    return files.back();
  }
  // One line per frame: "B0@10,20 S1@..." (phase letter, finger, position) + pointer flags.
  std::string snapshot() {
    std::ostringstream s;
    const char* letters = "BMSEC";
    for (int i = 0; i < in().touchCount(); ++i) {
      Touch t = in().touch(i);
      s << letters[static_cast<int>(t.phase)] << t.fingerId << "@" << t.position.x << "," << t.position.y << "d"
        << t.deltaPosition.x << "," << t.deltaPosition.y << " ";
    }
    s << (in().pointerDown() ? "down " : "") << (in().pointerHeld() ? "held " : "") << (in().pointerUp() ? "up " : "")
      << (in().backPressed() ? "back" : "");
    return s.str();
  }
  std::vector<std::string> files;
};

TEST_F(InputTest, PhasesFollowTheFingerFrameByFrame) {
  in().touchDown(0, {100, 200});
  frame();
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in().pointerDown());
  EXPECT_TRUE(in().pointerHeld());
  EXPECT_EQ(in().pointerPosition(), Vec2(100, 200));

  frame();  // nothing fed: still down, not moving
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(in().pointerDown());
  EXPECT_TRUE(in().pointerHeld());

  in().touchMove(0, {110, 200});
  in().touchMove(0, {130, 190});  // two moves in one frame read as one
  frame();
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in().touch(0).position, Vec2(130, 190));
  EXPECT_EQ(in().touch(0).deltaPosition, Vec2(30, -10));

  frame();
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in().touch(0).deltaPosition, Vec2(0, 0));

  in().touchUp(0, {131, 190});
  frame();
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in().pointerUp());
  EXPECT_FALSE(in().pointerHeld());

  frame();
  EXPECT_EQ(in().touchCount(), 0);
  EXPECT_FALSE(in().pointerUp());
  EXPECT_EQ(in().pointerPosition(), Vec2(131, 190));  // last known position stays

  in().touchDown(0, {5, 5});
  frame();
  in().touchCancel(0);
  frame();
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in().pointerUp());
  frame();
  EXPECT_EQ(in().touchCount(), 0);
}

// A child's quick tap arrives as down and up between two frames; the press must still be
// seen, and in order: Began, then Ended, then gone. The same for down+move+up.
TEST_F(InputTest, EventsOfOneFrameSpreadSoEveryPhaseIsSeen) {
  in().touchDown(0, {10, 10});
  in().touchUp(0, {10, 10});
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) frame(), seen.push_back(snapshot());
  EXPECT_EQ(seen, (std::vector<std::string>{"B0@10,10d0,0 down held ", "E0@10,10d0,0 up ", ""}));

  in().touchDown(1, {0, 0});
  in().touchMove(1, {4, 0});
  in().touchUp(1, {6, 0});
  in().touchDown(1, {50, 50});  // a second tap of the same finger, still before the frame
  seen.clear();
  for (int i = 0; i < 6; ++i) frame(), seen.push_back(snapshot());
  EXPECT_EQ(seen, (std::vector<std::string>{"B1@0,0d0,0 down held ", "M1@4,0d4,0 held ", "E1@6,0d2,0 up ",
                                            "B1@50,50d0,0 down held ", "S1@50,50d0,0 held ",
                                            "S1@50,50d0,0 held "}));
}

TEST_F(InputTest, TwoFingersWithMultiTouchOnAndOff) {
  ASSERT_TRUE(in().multiTouchEnabled());
  in().touchDown(3, {10, 10});
  frame();
  in().touchDown(7, {500, 500});
  frame();
  ASSERT_EQ(in().touchCount(), 2);
  EXPECT_EQ(in().touch(0).fingerId, 3);  // the first finger down is the primary pointer
  EXPECT_EQ(in().touch(1).fingerId, 7);
  EXPECT_EQ(in().touch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(in().pointerDown());  // the second finger is not the pointer
  in().touchMove(7, {520, 500});
  frame();
  EXPECT_EQ(in().pointerPosition(), Vec2(10, 10));
  EXPECT_EQ(in().touch(1).phase, TouchPhase::Moved);
  in().cancelAll();
  frame();
  frame();
  EXPECT_EQ(in().touchCount(), 0);

  in().setMultiTouchEnabled(false);
  in().touchDown(0, {10, 10});
  in().touchDown(1, {90, 90});  // ignored: another finger is down
  frame();
  in().touchMove(1, {95, 95});  // and so are its later events
  in().touchUp(1, {95, 95});
  frame();
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).fingerId, 0);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);

  // Finger 0 taps and finger 1 goes down before the next frame: never two touches at once.
  in().touchUp(0, {10, 10});
  in().touchDown(1, {40, 40});
  for (int i = 0; i < 4; ++i) {
    frame();
    EXPECT_LE(in().touchCount(), 1) << "frame " << i;
  }
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).fingerId, 1);
}

TEST_F(InputTest, BackKeyLastsOneFrameAndEachPressIsSeen) {
  in().pressBack();
  frame();
  EXPECT_TRUE(in().backPressed());
  frame();
  EXPECT_FALSE(in().backPressed());
  in().pressBack();
  in().pressBack();
  frame();
  EXPECT_TRUE(in().backPressed());
  frame();
  EXPECT_TRUE(in().backPressed());
  frame();
  EXPECT_FALSE(in().backPressed());
}

TEST_F(InputTest, BadEventsAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  in().touchMove(0, {1, 1});  // not down
  in().touchUp(2, {1, 1});
  in().touchCancel(4);
  in().touchDown(-1, {1, 1});
  in().touchDown(Input::kMaxFinger + 1, {1, 1});
  in().touchDown(5, {nan, 1});
  in().touchDown(6, {1, inf});
  frame();
  EXPECT_EQ(in().touchCount(), 0);

  in().touchDown(0, {10, 10});
  frame();
  in().touchDown(0, {99, 99});  // already down: must not restart or move the touch
  in().touchMove(0, {nan, nan});
  frame();
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in().touch(0).position, Vec2(10, 10));
  EXPECT_EQ(in().touch(-1).fingerId, -1);
  EXPECT_EQ(in().touch(1).fingerId, -1);

  // A flood of motion between two frames folds into one move.
  for (int i = 0; i < 100000; ++i) in().touchMove(0, {static_cast<float>(i % 1000), 10});
  frame();
  EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in().touch(0).position, Vec2(999, 10));
}

// A session recorded to a file plays back to the same touches, frame for frame.
TEST_F(InputTest, RecordedSessionReplaysFrameForFrame) {
  const std::string path = tempFile("session.txt");
  frame();
  frame();  // recordings count frames from their start, not from the program's
  ASSERT_TRUE(in().startRecording(path));
  auto session = [&](int f) {
    switch (f) {
      case 0: in().touchDown(0, {640.5f, 360.25f}); break;
      case 1: in().touchMove(0, {650, 361}); in().touchDown(1, {1, 2}); break;
      case 3: in().touchUp(0, {0.1f, 1e-3f}); in().touchDown(0, {3, 3}); in().pressBack(); break;
      case 4: in().touchCancel(1); in().touchMove(1, {5, 5}); break;  // the move is dropped, not recorded
      case 6: in().touchUp(0, {3, 4}); break;
      default: break;
    }
  };
  std::vector<std::string> live;
  for (int f = 0; f < 10; ++f) {
    session(f);
    frame();
    live.push_back(snapshot());
  }
  in().stopRecording();

  std::ifstream file(path);
  std::string header, first;
  std::getline(file, header);
  std::getline(file, first);
  EXPECT_EQ(header, "boomanor-input 1");
  EXPECT_EQ(first, "frame 0 down 0 640.5 360.25");

  Engine::reset();
  frame();  // the replay starts from whatever frame the program is at
  std::string error;
  ASSERT_TRUE(in().loadReplay(path, error)) << error;
  std::vector<std::string> replayed;
  for (int f = 0; f < 10; ++f) {
    frame();
    replayed.push_back(snapshot());
  }
  EXPECT_EQ(replayed, live);
  EXPECT_FALSE(in().replaying());
}

TEST_F(InputTest, DamagedRecordingIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "rec:1: not an input recording"},
      {"boomanor-input 2\nframe 0 back\n", "rec:1: not an input recording"},
      {"boomanor-input 1\nframe 0 down 0 1 2\nframe x up 0 1 2\n", "rec:3: bad frame number \"x\""},
      {"boomanor-input 1\nframe 5 back\nframe 4 back\n", "rec:3: frame 4 comes after frame 5"},
      {"boomanor-input 1\n\n# a note\nframe 0 jump 0 1 2\n", "rec:4: unknown event \"jump\""},
      {"boomanor-input 1\nframe 0 down 0 1\n", "rec:2: \"down\" takes a finger and a position"},
      {"boomanor-input 1\nframe 0 back 1\n", "rec:2: \"back\" takes nothing more"},
      {"boomanor-input 1\nframe 0 down 0 nan 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 move 0 1e39 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 down 32 1 2\n", "rec:2: bad finger \"32\""},
      {"boomanor-input 1\nframe 0 cancel -1\n", "rec:2: bad finger"},
      {"boomanor-input 1\nframe 0 down 0 1 2\ndown 0 1 2\n", "rec:3: expected \"frame N EVENT ...\""},
      {"boomanor-input 1\nframe -1 back\n", "rec:2: bad frame number"},
      {"boomanor-input 1\nframe 99999999999999999999 back\n", "rec:2: bad frame number"},
      {"boomanor-input 1\nframe 0 down 0 1 2\nframe 1 up 0 1 2", "rec:3: the last line is cut short"},
      {"boomanor-input 1\nframe 0 scene\n", "rec:2: \"scene\" takes one scene name"},
      {"boomanor-input 1\nframe 0 scene Bed\xffRoom\n", "rec:2: the scene name \"Bed\\xffRoom\" is not valid UTF-8"},
      {"boomanor-input 1\nframe 0 down 0 0x10 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 down 0 inf 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 down 0 +1 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 down 0 1e 2\n", "rec:2: bad position"},
      {"boomanor-input 1\nframe 0 down 0 . 2\n", "rec:2: bad position"},
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> events{InputEvent{}};
    std::string error;
    EXPECT_FALSE(Input::parseRecording(c.text, "rec", events, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    EXPECT_EQ(events.size(), 1u) << "output touched on failure";
  }

  // Windows line endings and spacing are fine.
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(Input::parseRecording("boomanor-input 1\r\nframe 2   up 3 -1.5 4\r\n", "rec", events, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (InputEvent{InputEvent::Kind::Up, 3, {-1.5f, 4}, 2}));

  // A file whose last line is damaged feeds none of its good lines.
  const std::string path = tempFile("damaged.txt");
  std::ofstream(path) << "boomanor-input 1\nframe 0 down 0 1 2\nframe 1 up 0 1 2\nframe 2 down 0 1\n";
  EXPECT_FALSE(in().loadReplay(path, error));
  EXPECT_EQ(error, path + ":4: \"down\" takes a finger and a position x y");
  EXPECT_FALSE(in().replaying());
  frame();
  EXPECT_EQ(in().touchCount(), 0);

  EXPECT_FALSE(in().loadReplay(tempFile("missing.txt"), error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// A replay must press exactly where the recording pressed: every position's text reads
// back as the very same float, from the edges of the range to the screen's everyday values.
TEST_F(InputTest, RecordedPositionsReadBackBitForBit) {
  std::vector<float> values = {0.0f, -0.0f, 0.1f, -0.1f, 1.0f / 3, 2.0f / 3, 1e-45f, -1.17549435e-38f,
                               3.40282347e38f, -3.40282347e38f, 1e-7f, 123456.789f, -1920.5f, 1080.25f,
                               16777217.0f, std::nextafter(1.0f, 2.0f), std::nextafter(640.0f, 0.0f)};
  // And a spread of bit patterns across every exponent, from a fixed sequence.
  uint32_t x = 12345;
  while (values.size() < 5000) {
    x = x * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &x, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  std::string text = "boomanor-input 1\n";
  for (size_t i = 0; i + 1 < values.size(); i += 2)
    text += Input::formatEvent({InputEvent::Kind::Move, 1, {values[i], values[i + 1]}, i}) + "\n";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(Input::parseRecording(text, "rec", events, error)) << error;
  ASSERT_EQ(events.size(), values.size() / 2);
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(bits(events[i].position.x), bits(values[2 * i])) << Input::formatEvent(events[i]);
    EXPECT_EQ(bits(events[i].position.y), bits(values[2 * i + 1])) << Input::formatEvent(events[i]);
  }
  // The everyday values stay short to read.
  EXPECT_EQ(Input::formatEvent({InputEvent::Kind::Down, 0, {0.1f, -1920.5f}, 3}), "frame 3 down 0 0.1 -1920.5");
}

// Peak memory of this process so far, in KiB (0 where /proc is not there).
long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// A recording too large to be a session is refused by its size, before any of it is read.
TEST_F(InputTest, OversizedRecordingIsRefusedWithoutBeingRead) {
  const std::string path = tempFile("huge.txt");
  { std::ofstream(path) << "boomanor-input 1\n"; }
  std::filesystem::resize_file(path, 300u << 20);  // sparse: costs no disk
  const long before = peakKiB();
  std::string error;
  EXPECT_FALSE(in().loadReplay(path, error));
  EXPECT_EQ(error, path + ": too large for an input recording");
  EXPECT_LT(peakKiB() - before, 64 * 1024) << "the file was read to find its size";
  std::filesystem::remove(path);
}

// Scene changes the feeder made travel in the recording: a replay hands each one out
// before the frame it came before, and the first names the scene the session began in.
TEST_F(InputTest, RecordedSceneChangesComeBackBeforeTheirFrames) {
  const std::string path = tempFile("scenes.txt");
  ASSERT_TRUE(in().startRecording(path));
  in().recordSceneChange("Hall");
  frame();
  frame();
  in().recordSceneChange("Bedroom");
  in().touchDown(0, {1, 2});
  frame();
  in().stopRecording();

  Engine::reset();
  frame();
  std::string error, scene;
  ASSERT_TRUE(in().loadReplay(path, error)) << error;
  EXPECT_EQ(in().replayFirstScene(), "Hall");
  ASSERT_TRUE(in().takeDueScene(scene));
  EXPECT_EQ(scene, "Hall");
  EXPECT_FALSE(in().takeDueScene(scene));
  frame();
  EXPECT_FALSE(in().takeDueScene(scene));
  frame();
  ASSERT_TRUE(in().takeDueScene(scene));  // due before the frame that sees the touch
  EXPECT_EQ(scene, "Bedroom");
  frame();
  EXPECT_EQ(in().touchCount(), 1);
  EXPECT_FALSE(in().replaying());
}

}  // namespace
