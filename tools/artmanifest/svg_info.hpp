// Reading sprite facts (size, pivot, 9-slice border) from the game's SVGs and
// writing them as the sprite manifest.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bm::art {

struct Sprite {
  std::string name;  // the SVG's file name without directory and extension
  int width = 0;     // pixels, from the root element's width/height
  int height = 0;
  // Normalised pivot: x from the left, y from the bottom. From the optional
  // data-pivot="X Y" attribute of the root <svg>; default the centre.
  double pivot_x = 0.5;
  double pivot_y = 0.5;
  // 9-slice border in pixels, left bottom right top, from the optional
  // data-border="L B R T" attribute; all zero when absent.
  std::array<double, 4> border{0, 0, 0, 0};
};

// A damaged or unsuitable SVG. what() is "FILE:LINE: message" when the line
// is known, otherwise "FILE: message".
class SvgError : public std::runtime_error {
 public:
  SvgError(const std::string& file, int line, const std::string& message);
};

// Checks that text is well-formed XML whose root is an <svg> element with a
// width and height in pixels, and reads the sprite facts from it.
Sprite read_sprite(std::string_view text, const std::string& path);
Sprite load_sprite(const std::string& path);

// The hi-res pictures are drawn at this scale, and none of their files is wider than
// kMaxTextureWidth (phones' texture limit): wider pictures are cut into tiles.
constexpr int kHiResScale = 2;
constexpr int kMaxTextureWidth = 4096;

// One tile of a picture `full` pixels wide: it draws columns [from, to) and its file holds
// columns [left, left + width), one column more on each side that has a neighbour, so
// filtering at the seam sees the same pixels as in the whole picture.
struct Tile {
  std::string file;  // relative to the art folder
  int from = 0, to = 0, left = 0, width = 0;
};
// Tiles side by side covering a picture of `full` columns, none wider than max_width.
// One tile (the whole picture, file "2x/NAME.png") when it fits; else "2x/NAME.K.png".
std::vector<Tile> plan_tiles(const std::string& name, int full, int max_width = kMaxTextureWidth);

// {"sprites": {"NAME": {"file": "NAME.png", "size": [w, h],
//   "pivot": [px, py], "border": [l, b, r, t],
//   "hires": {"scale": 2, "tiles": [{"file", "from", "to", "left", "width"}...]}}, ...}}
// sorted by name. Throws std::runtime_error when two sprites share a name.
std::string manifest_json(const std::vector<Sprite>& sprites);

}  // namespace bm::art
