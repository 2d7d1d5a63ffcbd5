// Sprites: the pictures of the game, described by <generated>/art/manifest.json
//
//   {"sprites": {"cup": {"file": "cup.png", "size": [120, 96], "pivot": [0.5, 0],
//                        "border": [0, 0, 0, 0]}}}
//
// The asset is only the description (size, pivot, 9-slice border); the renderer loads the
// picture itself, so everything else works headless without decoding a PNG.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace bm {

struct SpriteAsset {
  std::string name;
  std::string file;        // full path of the PNG
  int width = 0, height = 0;  // pixels
  Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left corner
  float pixelsPerUnit = 100;
  int border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in pixels (sliced drawing)
  Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

template <>
struct AssetTraits<SpriteAsset> {
  static constexpr const char* kind = "sprite";
};

using Sprite = std::shared_ptr<const SpriteAsset>;

// The loader of the "sprite" kind (the Assets service registers it).
std::shared_ptr<const void> loadSpriteAsset(const std::string& name, std::string& error);

}  // namespace bm
