// Log lines go to stderr with a level prefix; a sink (tests) may take them too.
#include "engine/core/Log.h"

#include <cstdio>

namespace bm {
namespace {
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

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::setSink(Sink sink) { gSink = std::move(sink); }

void Log::write(LogLevel level, std::string_view text) {
  if (gSink) gSink(level, text);
  if (level < gLevel) return;
  std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

}  // namespace bm
