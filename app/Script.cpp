// Reads headless scripts. Every malformed line is refused with its line number; a script
// is used whole or not at all.
#include "app/Script.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

namespace bm {
namespace {

// Splits a line into words; "double quotes" keep spaces (object names may have them).
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& err) {
  // The cursor i moves past whole words, so each character is judged as the start of a word. A #
  // therefore opens a comment only there: "a#b" stays one word, and so does a # inside quotes.
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // A quote counts only at the start of a word. The closing quote ends the word at once, so
    // "Cup"x gives two words, and "" gives one empty word.
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return err = "unterminated quote", false;
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

bool number(const std::string& s, double& v) {
  // Plain decimals only: strtod would also take "0x10", "inf" or "1e5" as a time.
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool sign = (c == '-' || c == '+') && i == 0;
    if (!sign && c != '.' && (c < '0' || c > '9')) return false;
  }
  // The loop above checks characters, not their order, so the shape is left to strtod: "1.2.3"
  // stops at the second dot and "-" converts nothing, which leaves *end on an unread character.
  // The finite test refuses digit strings too long for a double.
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(v);
}

// A cursor over the words of one line. It keeps references, so the word list and the error string
// must outlive it. take() treats a mismatch as normal and consumes nothing; the other readers set
// the error and return false, which lets callers chain them with && and keep the first message.
class LineReader {
 public:
  LineReader(const std::vector<std::string>& w, std::string& err) : w_(w), err_(err) {}
  bool done() const { return i_ >= w_.size(); }
  const std::string& peek() const { return w_[i_]; }
  bool take(const char* word) {
    if (!done() && w_[i_] == word) return ++i_, true;
    return false;
  }
  bool word(std::string& out, const char* what) {
    if (done()) return err_ = std::string("expected ") + what, false;
    out = w_[i_++];
    return true;
  }
  bool num(double& v, const char* what) {
    // The cursor moves only on success, so the message can still quote the word that was refused.
    if (done() || !number(w_[i_], v)) return err_ = std::string("expected ") + what + (done() ? "" : ", got \"" + w_[i_] + "\""), false;
    ++i_;
    return true;
  }
  bool point(ScriptPoint& p) {
    // The word "world" is optional; without it the flag is false and the two numbers follow
    // directly.
    p.world = take("world");
    double x, y;
    if (!num(x, "an x coordinate") || !num(y, "a y coordinate")) return false;
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return err_ = "coordinate out of range", false;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    return true;
  }
  bool finger(int& f) {
    // Leaving out "finger N" is no error: f keeps the value it came with, 0 in a new command.
    if (!take("finger")) return true;
    double v;
    if (!num(v, "a finger number")) return false;
    // parseScript uses this number as an index into its ten-entry table, so the range must hold
    // before the cast.
    if (v < 0 || v > 9 || v != std::floor(v)) return err_ = "finger must be 0 to 9", false;
    f = static_cast<int>(v);
    return true;
  }
  bool end() {
    if (!done()) return err_ = "unexpected \"" + w_[i_] + "\"", false;
    return true;
  }

 private:
  const std::vector<std::string>& w_;
  std::string& err_;
  size_t i_ = 0;
};

// Turns a time into a frame number: "f90" is taken as it is, while "1.5" or "1.5s" at 60 frames a
// second becomes 90. A fraction such as "f1.5" fails the first test, then fails as seconds because
// of its f.
bool parseTime(const std::string& s, float fps, long& frame, std::string& err) {
  double v;
  if (s.size() > 1 && s[0] == 'f' && number(s.substr(1), v) && v >= 0 && v == std::floor(v) && v < 1e9) {
    frame = static_cast<long>(v);
    return true;
  }
  std::string t = s;
  if (!t.empty() && t.back() == 's') t.pop_back();
  if (!number(t, v) || v < 0 || v > 1e7) return err = "expected a time (seconds like 1.5 or a frame like f90), got \"" + s + "\"", false;
  frame = std::lround(v * fps);
  return true;
}

bool parseLine(const std::vector<std::string>& words, float fps, ScriptCommand& cmd, std::string& err) {
  // Needs at least one word; parseScript skips blank lines before it calls this.
  if (!parseTime(words[0], fps, cmd.frame, err)) return false;
  if (words.size() < 2) return err = "expected a command after the time", false;
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  LineReader r(rest, err);
  std::string verb;
  // The size check above guarantees a word here, so the result can be ignored.
  r.word(verb, "a command");
  using K = ScriptCommand::Kind;
  if (verb == "down" || verb == "move" || verb == "up") {
    cmd.kind = verb == "down" ? K::Down : verb == "move" ? K::Move : K::Up;
    return r.point(cmd.at) && r.finger(cmd.finger) && r.end();
  }
  if (verb == "cancel") {
    cmd.kind = K::Cancel;
    return r.finger(cmd.finger) && r.end();
  }
  if (verb == "tap") {
    cmd.kind = K::Tap;
    return r.point(cmd.at) && r.end();
  }
  if (verb == "drag") {
    cmd.kind = K::Drag;
    double secs;
    if (!r.point(cmd.at)) return false;
    if (!r.take("to")) return err = "expected \"to\"", false;
    if (!r.point(cmd.to)) return false;
    if (!r.take("over")) return err = "expected \"over <seconds>\"", false;
    if (!r.num(secs, "a duration in seconds")) return false;
    if (secs <= 0 || secs > 600) return err = "drag duration must be above 0 and at most 600 s", false;
    // A very short drag still gets one frame: 0.001 s at 60 frames a second rounds to 0.
    cmd.dragFrames = std::max(1L, std::lround(secs * fps));
    return r.end();
  }
  if (verb == "back") {
    cmd.kind = K::Back;
    return r.end();
  }
  if (verb == "click") {
    cmd.kind = K::Click;
    return r.word(cmd.path, "a button's object path") && r.end();
  }
  if (verb == "probe") {
    cmd.kind = K::Probe;
    if (!r.word(cmd.path, "an object path")) return false;
    // The loop reads to the end of the line, so no end() check is needed; with no fields the list
    // stays empty.
    while (!r.done()) {
      std::string f;
      r.word(f, "a field");
      if (f.find('.') == std::string::npos || f.front() == '.' || f.back() == '.')
        return err = "a probed field is written Type.field, got \"" + f + "\"", false;
      cmd.fields.push_back(f);
    }
    return true;
  }
  if (verb == "flags") {
    cmd.kind = K::Flags;
    return r.end();
  }
  if (verb == "scene") {
    cmd.kind = K::Scene;
    return r.end();
  }
  if (verb == "sounds") {
    cmd.kind = K::Sounds;
    return r.end();
  }
  return err = "unknown command \"" + verb + "\"", false;
}

}  // namespace

// Each step runs only while err is empty, so the first problem on a line is the one reported.
std::optional<Script> parseScript(const std::string& text, const std::string& name, float fps, std::string& error) {
  Script script;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  long lastFrame = 0;
  // Until which frame each finger is down (-1: up). A second down of a finger that is
  // still down would be dropped by the input layer, so it is refused here with its line.
  long downUntil[10];
  for (long& d : downUntil) d = -1;
  // Held to the end of the script: later than any frame a time can name.
  constexpr long kHeld = std::numeric_limits<long>::max();
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> words;
    std::string err;
    if (line.find('\0') != std::string::npos) err = "unexpected NUL byte";
    else if (!isValidUtf8(line)) err = "not valid UTF-8 text";
    if (err.empty() && !tokenize(line, words, err)) {}
    // Blank and comment-only lines are dropped after being counted, which keeps reported line
    // numbers true to the text.
    if (err.empty() && words.empty()) continue;
    ScriptCommand cmd;
    cmd.line = lineNo;
    if (err.empty()) parseLine(words, fps, cmd, err);
    // Equal frames are allowed, so several commands may share one.
    if (err.empty() && cmd.frame < lastFrame) err = "time goes backwards (lines must be in time order)";
    if (err.empty()) {
      using K = ScriptCommand::Kind;
      // Tap and drag read no finger word, so they always occupy entry 0.
      long& until = downUntil[cmd.finger];
      const bool presses = cmd.kind == K::Down || cmd.kind == K::Tap || cmd.kind == K::Drag;
      // The stored frame itself still counts as down. After a tap at frame 10 a new press is
      // refused at 10 and accepted at 11; after a drag at 10 lasting 30 frames, until is 41 and
      // the next press can come at 42.
      if (presses && until >= cmd.frame)
        err = "finger " + std::to_string(cmd.finger) + " is already down (lift it with up, or use another finger)";
      else if (cmd.kind == K::Down) until = kHeld;
      else if (cmd.kind == K::Tap) until = cmd.frame;  // lifted the next frame
      else if (cmd.kind == K::Drag) until = cmd.frame + cmd.dragFrames + 1;  // its up comes after the last move
      else if (cmd.kind == K::Up || cmd.kind == K::Cancel) until = -1;
    }
    if (!err.empty()) {
      error = name + ":" + std::to_string(lineNo) + ": " + err;
      return std::nullopt;
    }
    lastFrame = cmd.frame;
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace bm
