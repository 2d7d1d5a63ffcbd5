// Turns fed touch events into per-frame touch state, and records and replays them.
//
// The rule that shapes this file: a finger's phase changes at most once per frame. A
// child's quick tap often arrives as down and up between two frames; if both applied at
// once, nothing would ever see the press. So an event that would change a finger's phase
// a second time waits for the next frame, with every later event of that finger behind it.
#include "engine/input/Input.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace bm {
namespace {

// Enough for any real session between two frames; only a runaway feeder reaches it.
constexpr size_t kMaxQueued = 4096;
// Frame numbers beyond this in a recording are damage, not a long session.
constexpr uint64_t kMaxRecordedFrame = 1'000'000'000'000ull;
// 256u << 20 is 268,435,456 bytes; a file of exactly that size still passes.
constexpr size_t kMaxRecordingBytes = 256u << 20;

// Finger 3 gives 8. A negative id or one of 32 and more would make the shift undefined, so feed
// checks the range before it gets here.
uint32_t bit(int finger) { return 1u << static_cast<unsigned>(finger); }
bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// These words are the recording format: parseRecording compares against the same ones, so a change
// here needs one there.
const char* kindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Down: return "down";
    case InputEvent::Kind::Move: return "move";
    case InputEvent::Kind::Up: return "up";
    case InputEvent::Kind::Cancel: return "cancel";
    case InputEvent::Kind::Back: return "back";
  }
  return "?";
}

// A position's text in a recording: the fewest digits that read back as the same float,
// so a replay presses exactly where the child pressed. Written and read with the C
// library (the game never changes the C locale) because float to_chars and from_chars are
// missing from the standard libraries of the phones' and the browser's toolchains.
std::string floatText(float v) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

// The whole word must be a number: "12x" fails, though out may already hold 12 by then. Callers
// must ignore out when this returns false.
template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Plain decimal text only ("-12.5", "3e-05"): strtof alone would also take hex, "inf",
// "nan" and leading spaces, which no recording ever holds.
bool parseNumber(std::string_view s, float& out) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != s.size() || s.size() > 64) return false;
  char buf[65];
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = '\0';
  out = std::strtof(buf, nullptr);
  return std::isfinite(out);
}

// The words are views into the line and last only as long as its text.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

Input::~Input() { stopRecording(); }

// A bad index gives a cancelled touch with finger -1 instead of reading past the list.
Touch Input::touch(int i) const {
  if (i < 0 || i >= touchCount()) return Touch{-1, {}, {}, TouchPhase::Canceled};
  return touches_[static_cast<size_t>(i)];
}

// The pointer is the touch listed longest. When that finger is lifted and dropped, the next one
// takes its place without a new Began, so this stays false for it.
bool Input::pointerDown() const { return !touches_.empty() && touches_[0].phase == TouchPhase::Began; }

// Began counts as held too, so in the first frame of a press both this and pointerDown are true.
bool Input::pointerHeld() const {
  return !touches_.empty() && touches_[0].phase != TouchPhase::Ended && touches_[0].phase != TouchPhase::Canceled;
}

bool Input::pointerUp() const {
  return !touches_.empty() && (touches_[0].phase == TouchPhase::Ended || touches_[0].phase == TouchPhase::Canceled);
}

uint64_t Input::currentFrame() const { return Engine::get().time().frameCount(); }

// Tells the finger's state after everything queued, which can be ahead of touches_. After a down
// and an up between two frames it is false again, before the press has been shown.
bool Input::logicallyDown(int finger) const { return (logicalDown_ & bit(finger)) != 0; }

// ---- feeding ----

void Input::touchDown(int finger, Vec2 p) { feed({InputEvent::Kind::Down, finger, p, 0}); }
// The frame of 0 is a filler; feed stamps the real one when it queues the event.
void Input::touchMove(int finger, Vec2 p) { feed({InputEvent::Kind::Move, finger, p, 0}); }
void Input::touchUp(int finger, Vec2 p) { feed({InputEvent::Kind::Up, finger, p, 0}); }
void Input::touchCancel(int finger) { feed({InputEvent::Kind::Cancel, finger, {}, 0}); }
void Input::pressBack() { feed({InputEvent::Kind::Back, 0, {}, 0}); }

// The cancels go through feed like other events, so they are recorded and show up as Canceled from
// a later beginFrame.
void Input::cancelAll() {
  for (int f = 0; f <= kMaxFinger; ++f)
    if (logicallyDown(f)) touchCancel(f);
}

// Checks each event against logicalDown_ before queueing it, so a finger's queued events form a
// proper sequence: a down, then moves, then one up or cancel.
void Input::feed(InputEvent e) {
  using K = InputEvent::Kind;
  auto drop = [&](const char* why) {
    logDebug(std::string("input: ignored ") + kindName(e.kind) + " of finger " + std::to_string(e.finger) + ": " + why);
  };
  if (e.kind != K::Back) {
    if (e.finger < 0 || e.finger > kMaxFinger) return drop("finger id out of range");
    // An infinite or NaN position would spread into the deltas computed from it.
    if (e.kind != K::Cancel && !finite(e.position)) return drop("position is not a number");
    if (e.kind == K::Cancel) e.position = {};
  } else {
    e.finger = 0;
    e.position = {};
  }
  if (e.kind == K::Down) {
    if (logicallyDown(e.finger)) return drop("already down");
    if (!multiTouch_ && logicalDown_ != 0) return drop("another finger is down and multi-touch is off");
  } else if (e.kind != K::Back && !logicallyDown(e.finger)) {
    return drop("not down");
  }

  // Moves of a finger whose last queued event is a move fold into it: the frame would
  // merge them anyway, and a flood of motion cannot grow the queue.
  if (e.kind == K::Move) {
    // Searches from the newest event back to this finger's last one. With "down 1, move 1, move 2"
    // queued, a new move of finger 1 overwrites the position in the first move. If the last one is
    // a down, the move is queued on its own.
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
      if (it->kind == K::Back || it->finger != e.finger) continue;
      if (it->kind == K::Move) {
        it->position = e.position;
        // A folded move is still recorded, so a replay feeds the same events and folds them the
        // same way.
        write(e);
        return;
      }
      break;
    }
  }
  // Tested before logicalDown_ changes, so the bits describe only events that got into the queue.
  // The flag limits the warning to one until the next beginFrame.
  if (queue_.size() >= kMaxQueued) {
    if (!queueFullReported_) logWarning("input: too many events queued in one frame; dropping the rest");
    queueFullReported_ = true;
    return;
  }
  if (e.kind == K::Down) logicalDown_ |= bit(e.finger);
  if (e.kind == K::Up || e.kind == K::Cancel) logicalDown_ &= ~bit(e.finger);
  e.frame = currentFrame();
  queue_.push_back(e);
  write(e);
}

// ---- the frame ----

void Input::onPhase(Phase p) {
  if (p == Phase::BeginFrame) beginFrame();
}

void Input::beginFrame() {
  using K = InputEvent::Kind;
  // Replayed events of this frame join the queue as if just fed.
  if (replayNext_ < replay_.size()) {
    // A live event waits for the next beginFrame, while a replayed one is fed inside it; the 1
    // added below makes up for that step. With replayStart_ at 200, an event recorded at frame 5
    // is fed once the count reaches 206. Comparing with <= also catches up if frames were skipped.
    const uint64_t now = currentFrame();
    while (replayNext_ < replay_.size() && replay_[replayNext_].frame + replayStart_ + 1 <= now) feed(replay_[replayNext_++]);
    if (replayNext_ >= replay_.size()) {
      replay_.clear();
      replayNext_ = 0;
    }
  }

  // Ended and Canceled touches have been shown for their one frame. They must go before the queue
  // is applied, or a new down of the same finger would wait another frame.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // A finger with no event this frame keeps this state: Stationary, with no movement.
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  back_ = false;
  queueFullReported_ = false;

  // One bit per finger: changed means its phase has been set this frame, blocked means one of its
  // events is waiting and the later ones must wait behind it.
  uint32_t changed = 0, blocked = 0;
  bool backTaken = false;
  std::vector<InputEvent>& waiting = waiting_;
  waiting.clear();
  auto find = [&](int finger) -> Touch* {
    for (auto& t : touches_)
      if (t.fingerId == finger) return &t;
    return nullptr;
  };
  // A down, move and up of one finger queued together take three frames: Began, then Moved, then
  // Ended. The move waits because the phase is already set, and the up is blocked behind it.
  for (const InputEvent& e : queue_) {
    if (e.kind == K::Back) {
      // Two presses of back in one frame are shown in two frames, one each.
      if (backTaken) waiting.push_back(e);
      back_ = backTaken = true;
      continue;
    }
    const uint32_t b = bit(e.finger);
    auto wait = [&] {
      waiting.push_back(e);
      blocked |= b;
    };
    if (blocked & b) {
      wait();
      continue;
    }
    Touch* t = find(e.finger);
    switch (e.kind) {
      case K::Down:
        // A finger lifted this frame is still listed (as Ended) until the next one; with
        // multi-touch off a new finger waits until no touch is listed at all.
        if (t || (!multiTouch_ && !touches_.empty())) {
          wait();
          break;
        }
        touches_.push_back(Touch{e.finger, e.position, {}, TouchPhase::Began});
        changed |= b;
        break;
      case K::Move:
        if (!t) break;  // cannot happen after the feed checks; never trust it blindly
        if (changed & b) {
          // A move can join an earlier move, since the phase stays Moved. After a Began it must
          // wait, or the press would be overwritten before it was seen.
          if (t->phase != TouchPhase::Moved) {
            wait();
            break;
          }
          t->deltaPosition = t->deltaPosition + (e.position - t->position);
          t->position = e.position;
          break;
        }
        t->phase = TouchPhase::Moved;
        // The delta needs the old position, so it is taken before the position is replaced.
        t->deltaPosition = e.position - t->position;
        t->position = e.position;
        changed |= b;
        break;
      case K::Up:
      case K::Cancel:
        if (!t) break;
        if (changed & b) {
          wait();
          break;
        }
        if (e.kind == K::Up) {
          t->deltaPosition = e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        } else {
          // A cancel carries no position, so the touch keeps its last one and the zero delta set
          // above.
          t->phase = TouchPhase::Canceled;
        }
        changed |= b;
        break;
      case K::Back: break;
    }
  }
  queue_.swap(waiting);  // both keep their room: a frame of input allocates nothing
  // With no touch listed the last position stays.
  if (!touches_.empty()) pointerPos_ = touches_[0].position;
}

// ---- recording ----

std::string Input::formatEvent(const InputEvent& e) {
  // Gives lines such as "frame 12 down 0 3.5 40", "frame 12 cancel 0" or "frame 12 back".
  std::string s = "frame " + std::to_string(e.frame) + " " + kindName(e.kind);
  switch (e.kind) {
    case InputEvent::Kind::Down:
    case InputEvent::Kind::Move:
    case InputEvent::Kind::Up:
      s += " " + std::to_string(e.finger) + " " + floatText(e.position.x) + " " + floatText(e.position.y);
      break;
    case InputEvent::Kind::Cancel: s += " " + std::to_string(e.finger); break;
    case InputEvent::Kind::Back: break;
  }
  return s;
}

bool Input::startRecording(const std::string& path) {
  stopRecording();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    logError("input: cannot record to " + path + ": " + std::strerror(errno));
    return false;
  }
  // Flushing the header at once shows a file that cannot be written now, not at the first touch.
  if (std::fprintf(f, "%s\n", kRecordingHeader) < 0 || std::fflush(f) != 0) {
    logError("input: cannot write to " + path + ": " + std::strerror(errno));
    std::fclose(f);
    return false;
  }
  record_ = f;
  recordPath_ = path;
  // Frames are stored relative to this one, so a replay can begin at another frame count.
  recordStart_ = currentFrame();
  return true;
}

void Input::write(const InputEvent& e) {
  if (!record_) return;
  InputEvent r = e;
  // Uses the frame of this call, since a folded move is written without having been stamped by
  // feed.
  r.frame = currentFrame() - recordStart_;
  // Flushed per event so a recording survives the crash it is meant to show.
  const std::string line = formatEvent(r) + "\n";
  if (std::fputs(line.c_str(), record_) < 0 || std::fflush(record_) != 0) {
    logError("input: recording to " + recordPath_ + " failed: " + std::strerror(errno) + "; recording stopped");
    // A failed write ends the recording only; the event itself is already in the queue and is
    // handled as usual.
    std::fclose(record_);
    record_ = nullptr;
  }
}

void Input::stopRecording() {
  if (!record_) return;
  if (std::fclose(record_) != 0) logError("input: closing recording " + recordPath_ + " failed: " + std::strerror(errno));
  // Cleared even when fclose fails, because the stream may not be used after either result.
  record_ = nullptr;
}

bool Input::parseRecording(std::string_view text, std::string_view fileName, std::vector<InputEvent>& out,
                           std::string& error, std::vector<SceneMark>* scenes) {
  using K = InputEvent::Kind;
  std::vector<InputEvent> events;
  std::vector<SceneMark> marks;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  uint64_t lastFrame = 0;
  size_t pos = 0;
  bool sawHeader = false;
  while (pos < text.size() || !sawHeader) {
    ++lineNo;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(std::min(pos, text.size()), end - std::min(pos, text.size()));
    pos = end + 1;
    // Every line is written whole with its newline: a last line without one was cut
    // mid-write, and a cut number would replay as a different one.
    if (end == text.size() && !line.empty()) return fail("the last line is cut short (no end of line)");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHeader) {
      if (line != kRecordingHeader)
        return fail(std::string("not an input recording (the first line must be \"") + kRecordingHeader + "\")");
      sawHeader = true;
      continue;
    }
    auto w = splitWords(line);
    if (w.empty() || w[0].starts_with('#')) continue;
    if (w[0] != "frame" || w.size() < 3) return fail("expected \"frame N EVENT ...\"");
    InputEvent e;
    if (!parseNumber(w[1], e.frame) || e.frame > kMaxRecordedFrame)
      return fail("bad frame number \"" + std::string(w[1]) + "\"");
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = e.frame;
    const std::string_view kind = w[2];
    if (kind == "scene") {
      if (w.size() != 4) return fail("\"scene\" takes one scene name");
      if (!isValidUtf8(w[3])) return fail("the scene name \"" + printableText(w[3]) + "\" is not valid UTF-8");
      marks.push_back(SceneMark{e.frame, std::string(w[3]), lineNo});
      continue;
    }
    size_t args;
    if (kind == "down") e.kind = K::Down, args = 3;
    else if (kind == "move") e.kind = K::Move, args = 3;
    else if (kind == "up") e.kind = K::Up, args = 3;
    else if (kind == "cancel") e.kind = K::Cancel, args = 1;
    else if (kind == "back") e.kind = K::Back, args = 0;
    else return fail("unknown event \"" + std::string(kind) + "\"");
    if (w.size() != 3 + args) {
      return fail("\"" + std::string(kind) + "\" takes " +
                  (args == 3 ? "a finger and a position x y" : args == 1 ? "a finger" : "nothing more"));
    }
    if (args >= 1 && (!parseNumber(w[3], e.finger) || e.finger < 0 || e.finger > kMaxFinger))
      return fail("bad finger \"" + std::string(w[3]) + "\" (0.." + std::to_string(kMaxFinger) + ")");
    if (args == 3) {
      if (!parseNumber(w[4], e.position.x) || !parseNumber(w[5], e.position.y) || !finite(e.position))
        return fail("bad position \"" + std::string(w[4]) + " " + std::string(w[5]) + "\"");
    }
    events.push_back(e);
  }
  out = std::move(events);
  if (scenes) *scenes = std::move(marks);
  return true;
}

bool Input::loadReplay(const std::string& path, std::string& error) {
  // The size is checked before anything is read: a huge file is refused without its
  // memory ever being taken.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot open: " + ec.message();
    return false;
  }
  if (size > kMaxRecordingBytes) {
    error = path + ": too large for an input recording";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::string text(static_cast<size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = path + ": cannot read: " + std::strerror(errno);
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxRecordingBytes) {  // it grew while we looked
    error = path + ": too large for an input recording";
    return false;
  }
  std::vector<InputEvent> events;
  std::vector<SceneMark> marks;
  if (!parseRecording(text, path, events, error, &marks)) return false;
  replay_ = std::move(events);
  replayNext_ = 0;
  replayScenes_ = std::move(marks);
  replaySceneNext_ = 0;
  replayStart_ = currentFrame();
  return true;
}

void Input::recordSceneChange(const std::string& scene) {
  if (!record_) return;
  const std::string line = "frame " + std::to_string(currentFrame() - recordStart_) + " scene " + scene + "\n";
  if (std::fputs(line.c_str(), record_) < 0 || std::fflush(record_) != 0) {
    logError("input: recording to " + recordPath_ + " failed: " + std::strerror(errno) + "; recording stopped");
    std::fclose(record_);
    record_ = nullptr;
  }
}

bool Input::takeDueScene(std::string& scene, int* line) {
  if (replaySceneNext_ >= replayScenes_.size()) return false;
  const SceneMark& m = replayScenes_[replaySceneNext_];
  if (m.frame + replayStart_ > currentFrame()) return false;
  scene = m.scene;
  if (line) *line = m.line;
  ++replaySceneNext_;
  return true;
}

std::string Input::replayFirstScene() const {
  return !replayScenes_.empty() && replayScenes_.front().frame == 0 ? replayScenes_.front().scene : std::string();
}

void Input::stopReplay() {
  replay_.clear();
  replayNext_ = 0;
  replayScenes_.clear();
  replaySceneNext_ = 0;
}

}  // namespace bm
