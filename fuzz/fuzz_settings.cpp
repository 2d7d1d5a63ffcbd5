// Fuzzes the settings file reader: any bytes are read or refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bm::Settings::Values v;
  std::string err;
  if (bm::Settings::parse(text, v, err)) {
    // What reads back must write out and read back the same.
    bm::Settings::Values again;
    if (!bm::Settings::parse(bm::Settings::format(v), again, err) || again != v) __builtin_trap();
  }
  return 0;
}
