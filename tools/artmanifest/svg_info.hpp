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

// {"sprites": {"NAME": {"file": "NAME.png", "size": [w, h],
//   "pivot": [px, py], "border": [l, b, r, t]}, ...}} sorted by name.
// Throws std::runtime_error when two sprites share a name.
std::string manifest_json(const std::vector<Sprite>& sprites);

}  // namespace bm::art
