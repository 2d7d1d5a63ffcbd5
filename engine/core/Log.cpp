// Log lines go to stderr with a level prefix; a sink (tests) may take them too.
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>

namespace bm {
namespace {
// Holds one threshold and one optional sink for the whole program. A written line goes to the sink
// first, and only then does the threshold decide whether stderr gets it. The two text helpers work
// on raw bytes and touch neither global.
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;
const char* prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

// The limit counts input bytes, not output: an escaped byte grows to four characters. A newline
// comes out as \x0a, so one message stays on one line.
std::string printableText(std::string_view text, size_t maxLength) {
  std::string out;
  // The byte must be unsigned: a signed 0xe9 would widen to a negative int and print as ffffffe9.
  for (unsigned char c : text.substr(0, maxLength)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    uint32_t cp = 0, least = 0;
    if ((c & 0xe0) == 0xc0) more = 1, cp = c & 0x1fu, least = 0x80;
    else if ((c & 0xf0) == 0xe0) more = 2, cp = c & 0x0fu, least = 0x800;
    else if ((c & 0xf8) == 0xf0) more = 3, cp = c & 0x07u, least = 0x10000;
    else return false;
    // Three-byte lead, two bytes left: 2 <= 2 fails here, before the loop could read past the end.
    if (text.size() - i <= static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3fu);
    }
    // Bytes c0 af decode to 0x2f, below the two-byte minimum 0x80, so this overlong form is
    // refused.
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::setSink(Sink sink) { gSink = std::move(sink); }

void Log::write(LogLevel level, std::string_view text) {
  if (gSink) gSink(level, text);
  if (level < gLevel) return;
  // The explicit length is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

}  // namespace bm
