// Touches, the primary pointer and the back key, as the game sees them in one frame.
// The front end (and tests, and replays) feed raw events; they queue and become this
// frame's state at Phase::BeginFrame, so every behaviour sees the same touches all frame.
// A session's events can be recorded to a text file and played back exactly.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace bm {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

// One fed event. `frame` counts frames from the start of a recording (0 = taken by the
// first frame after recording started); live events carry the frame they were fed in.
struct InputEvent {
  enum class Kind { Down, Move, Up, Cancel, Back };
  Kind kind = Kind::Down;
  int finger = 0;
  Vec2 position;
  uint64_t frame = 0;
  bool operator==(const InputEvent&) const = default;
};

// A scene change that a recording carries (the monkey's own loads), so a replay loads the
// same scene before the same frame.
struct SceneMark {
  uint64_t frame = 0;
  std::string scene;
  int line = 0;  // of the recording, for messages
};

class Input : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Input;
  static constexpr int kMaxFinger = 31;  // finger ids the front end may use: 0..kMaxFinger

  Input() = default;
  ~Input() override;

  // ---- this frame's state ----
  // Touches in the order their fingers went down; touch(0) is the primary pointer.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch touch(int i) const;  // a default Touch for an index out of range
  bool pointerDown() const;  // the primary pointer went down this frame
  bool pointerHeld() const;  // down (this frame or before) and not yet lifted
  bool pointerUp() const;    // the primary pointer was lifted (or cancelled) this frame
  Vec2 pointerPosition() const { return pointerPos_; }  // last known, kept after a lift
  bool backPressed() const { return back_; }

  // Off: a finger that goes down while another is down is ignored until it lifts.
  // Fingers already down when it is switched off stay until they lift.
  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

  // ---- feeding (front end, tests, replays); bad events are dropped with a debug line ----
  void touchDown(int finger, Vec2 screen);
  void touchMove(int finger, Vec2 screen);
  void touchUp(int finger, Vec2 screen);
  void touchCancel(int finger);
  void pressBack();
  // Cancels every finger that is down (the app lost focus), through the normal feed.
  void cancelAll();

  // ---- recording and replay ----
  // Writes every accepted event to a text file until stopRecording (or the service ends).
  bool startRecording(const std::string& path);
  void stopRecording();
  bool isRecording() const { return record_ != nullptr; }
  // Reads a recording and feeds its events at their frames, counted from the next frame.
  // A damaged file is refused ("FILE:LINE: message" in error) and nothing is fed.
  bool loadReplay(const std::string& path, std::string& error);
  bool replaying() const { return replayNext_ < replay_.size() || replaySceneNext_ < replayScenes_.size(); }
  void stopReplay();
  // Writes a scene change made by the feeder (not by the game) into the recording.
  void recordSceneChange(const std::string& scene);
  // During a replay: the next recorded scene change due before the coming frame, taken.
  // `line` (if given) gets the recording's line that names it.
  bool takeDueScene(std::string& scene, int* line = nullptr);
  // The scene a replay starts in (a change recorded at frame 0), "" when it names none.
  std::string replayFirstScene() const;

  // The text form of recordings. parseRecording reports "NAME:LINE: message".
  static bool parseRecording(std::string_view text, std::string_view fileName, std::vector<InputEvent>& out,
                             std::string& error, std::vector<SceneMark>* scenes = nullptr);
  static std::string formatEvent(const InputEvent& e);
  static constexpr const char* kRecordingHeader = "boomanor-input 1";

  void onPhase(Phase p) override;

 private:
  void feed(InputEvent e);
  void write(const InputEvent& e);
  void beginFrame();
  bool logicallyDown(int finger) const;
  uint64_t currentFrame() const;

  std::vector<Touch> touches_;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> waiting_;  // the next frame's queue while one is read; kept for its room
  // Fingers down once every queued event is applied: feeding is checked against this.
  uint32_t logicalDown_ = 0;
  Vec2 pointerPos_;
  bool back_ = false;
  bool multiTouch_ = true;
  bool queueFullReported_ = false;

  std::FILE* record_ = nullptr;
  std::string recordPath_;
  uint64_t recordStart_ = 0;

  std::vector<InputEvent> replay_;
  size_t replayNext_ = 0;
  std::vector<SceneMark> replayScenes_;
  size_t replaySceneNext_ = 0;
  uint64_t replayStart_ = 0;
};

inline Input& input() { return Engine::get().service<Input>(); }

}  // namespace bm
