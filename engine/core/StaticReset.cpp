// The list of statics reset with the engine (see StaticReset.h).
#include "engine/core/StaticReset.h"

#include <vector>

namespace bm {
namespace {
// Made on first use: registrations run during static initialisation, in any order of files.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void addStaticReset(std::function<void()> reset) {
  if (reset) resets().push_back(std::move(reset));
}

void runStaticResets() {
  for (auto& r : resets()) r();
}

size_t staticResetCount() { return resets().size(); }

}  // namespace bm
