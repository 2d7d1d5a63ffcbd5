// Sprites: the pictures of the game, described by <generated>/art/manifest.json
//
//   {"sprites": {"cup": {"file": "cup.png", "size": [120, 96], "pivot": [0.5, 0],
//                        "border": [0, 0, 0, 0],
//                        "hires": {"scale": 2, "tiles": [{"file": "2x/cup.png", "from": 0,
//                                                         "to": 240, "left": 0, "width": 240}]}}}}
//
// "hires" is the same picture drawn at twice the size, for tall screens. A picture too
// wide for one texture on a phone comes as several tiles side by side: each draws the
// columns from..to of the big picture and holds them starting at column `left` of its own
// file (`width` columns wide; neighbours overlap by a column so filtering leaves no seam).
//
// The asset is only the description (size, pivot, 9-slice border); the renderer loads the
// picture itself, so everything else works headless without decoding a PNG.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace bm {

// One side-by-side part of a big picture (columns of the hi-res picture).
struct ImageTile {
  std::string file;  // full path
  int from = 0, to = 0;        // columns of the whole picture this tile draws
  int left = 0, width = 0;     // columns of the whole picture held in the tile's file
};

struct SpriteAsset {
  std::string name;
  std::string file;        // full path of the PNG
  int width = 0, height = 0;  // pixels
  Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left corner
  float pixelsPerUnit = 100;
  int border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in pixels (sliced drawing)
  int hiresScale = 0;             // 0: no hi-res picture
  std::vector<ImageTile> hiresTiles;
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
