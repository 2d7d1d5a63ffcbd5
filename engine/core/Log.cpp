// Log lines go to stderr with a level prefix; a sink (tests) may take them too.
#include "engine/core/Log.h"

#include <cstdio>

namespace bm {
namespace {
// A sink, when set, gets each line before the level test, so it also sees the lines that stderr
// leaves out.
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

std::string printableText(std::string_view text, size_t maxLength) {
  std::string out;
  // Bytes are read as unsigned because a negative char would widen to eight hex digits in the
  // snprintf; a newline becomes \x0a.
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

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::setSink(Sink sink) { gSink = std::move(sink); }

void Log::write(LogLevel level, std::string_view text) {
  if (gSink) gSink(level, text);
  if (level < gLevel) return;
  // The view may lack a closing zero byte, so its length bounds the print.
  std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

}  // namespace bm
