// Fuzzes the headless script reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string err;
  auto s = bm::parseScript(text, "fuzz.script", 60.0f, err);
  if (!s && err.rfind("fuzz.script:", 0) != 0) __builtin_trap();  // every refusal names its line
  return 0;
}
