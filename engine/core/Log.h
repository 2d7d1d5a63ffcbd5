// The log: levelled lines to stderr. The game's diagnostic lines ("Ground here" and the like)
// go through logDebug: quiet by default, printed with the program's --verbose.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bm {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  static void setLevel(LogLevel level);
  static LogLevel level();
  static void write(LogLevel level, std::string_view text);
  // Tests capture lines instead of (or as well as) printing them. Pass nullptr to stop.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void setSink(Sink sink);
};

// Text from outside (keys, addresses, file lines) made safe for a log line: control and
// non-ASCII bytes as \xNN, cut after `maxLength` characters.
std::string printableText(std::string_view text, size_t maxLength = 120);
// Well-formed UTF-8 (no stray continuation bytes, overlong forms, surrogates or code points
// past U+10FFFF): what the JSON writer and the scene names take.
bool isValidUtf8(std::string_view text);

inline void logDebug(std::string_view t) { Log::write(LogLevel::Debug, t); }
inline void logInfo(std::string_view t) { Log::write(LogLevel::Info, t); }
inline void logWarning(std::string_view t) { Log::write(LogLevel::Warning, t); }
inline void logError(std::string_view t) { Log::write(LogLevel::Error, t); }

}  // namespace bm
