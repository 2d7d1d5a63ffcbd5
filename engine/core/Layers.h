// Physics layers by name. Indices 0..31; a mask has one bit per layer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  constexpr bool has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static constexpr LayerMask all() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask none() { return {0}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;  // queries with the default mask skip it
  static constexpr int kUI = 5;
  // Name of a layer, or "" when unnamed.
  static std::string_view name(int index);
  // Index of a named layer, or -1.
  static int index(std::string_view name);
  // Content may name further layers (8..31).
  static bool define(int index, std::string name);
  // Every layer except "Ignore Raycast".
  static constexpr LayerMask defaultRaycast() { return {~(1u << kIgnoreRaycast)}; }
};

}  // namespace bm
