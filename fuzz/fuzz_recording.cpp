// Fuzzes the input recording reader; what it accepts must survive a write and re-read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<bm::InputEvent> events;
  std::string err;
  if (bm::Input::parseRecording(text, "fuzz.input", events, err)) {
    std::string again = std::string(bm::Input::kRecordingHeader) + "\n";
    for (auto& e : events) again += bm::Input::formatEvent(e) + "\n";
    std::vector<bm::InputEvent> back;
    if (!bm::Input::parseRecording(again, "again", back, err) || back.size() != events.size()) __builtin_trap();
  }
  return 0;
}
