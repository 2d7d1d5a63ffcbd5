// The game-wide flags and locks, as probes, the debug overlay and the monkey read them.
#pragma once
#include <nlohmann/json.hpp>

namespace bm {
nlohmann::json gameFlags();
}
