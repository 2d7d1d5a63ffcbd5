// Reading sprite facts from SVGs and writing the sprite manifest.

#include <gtest/gtest.h>

#include <string>

#include "svg_info.hpp"

namespace bm::art {
namespace {

// Checks three stages of the sprite tools: reading facts from SVG text, writing them as a
// manifest, and cutting wide pictures into tiles. The reader is driven by two tables, one of
// accepted documents with their expected facts and one of damaged documents with a fragment of the
// expected error. The manifest tests build Sprite values directly and compare the whole text, so
// they don't depend on the reader. The tile test recomputes the layout rules for each tile instead
// of listing expected tiles.
TEST(ReadSprite, SizePivotAndBorderFromTheRootElement) {
  struct Case {
    const char* label;
    const char* svg;
    int w, h;
    double px, py;
    std::array<double, 4> border;
  };
  // Without data-pivot the pivot is the centre, and without data-border all four sides are 0. The
  // prolog case puts a '>' inside a quoted entity value and inside CDATA, so a reader that ended
  // the DOCTYPE or a tag at the first '>' would fail it.
  const Case cases[] = {
      {"defaults", R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="90"/>)", 80, 90, 0.5, 0.5, {0, 0, 0, 0}},
      {"px units and a bottom pivot",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="520px" height="300px" data-pivot="0.5 0"><rect width="1" height="1"/></svg>)",
       520, 300, 0.5, 0.0, {0, 0, 0, 0}},
      {"comma pivot and a border",
       R"(<svg width='200' height='200' data-pivot='0.25,1' data-border="40 30 20 10"></svg>)", 200, 200, 0.25, 1.0,
       {40, 30, 20, 10}},
      {"prolog, doctype, comments and CDATA",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n"
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [ <!ENTITY ns \"a>b\"> ]>\n"
       "<svg width=\"32\" height=\"16\" data-pivot=\"1 0.5\">\n<style><![CDATA[ .a > .b { fill: red } ]]></style>\n"
       "<g><text>Tom &amp; &#233; &ns;</text></g><!-- end --></svg>\n<!-- trailing -->\n",
       32, 16, 1.0, 0.5, {0, 0, 0, 0}},
      {"prefixed root", R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="10" height="12"></svg:svg>)", 10, 12,
       0.5, 0.5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Sprite s = read_sprite(c.svg, "art/some_thing.svg");
    // The name is the file name without directory or extension, whatever the SVG itself contains.
    EXPECT_EQ(s.name, "some_thing") << c.label;
    EXPECT_EQ(s.width, c.w) << c.label;
    EXPECT_EQ(s.height, c.h) << c.label;
    EXPECT_DOUBLE_EQ(s.pivot_x, c.px) << c.label;
    EXPECT_DOUBLE_EQ(s.pivot_y, c.py) << c.label;
    EXPECT_EQ(s.border, c.border) << c.label;
  }
}

// The message is a fragment to be found anywhere in the error text, so the wording around it can
// change without touching the table.
struct Damaged {
  const char* label;
  const char* svg;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damaged. It makes a failing parameter show its label.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.label; }

class DamagedSvg : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedSvg, IsRejectedNamingTheFile) {
  const Damaged& d = GetParam();
  try {
    read_sprite(d.svg, "content/art/broken.svg");
    // Reached only when nothing was thrown. An exception of another type passes the handler below
    // and fails the test too.
    FAIL() << "accepted";
  } catch (const SvgError& e) {
    std::string what = e.what();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the path must open the message.
    EXPECT_EQ(what.rfind("content/art/broken.svg:", 0), 0u) << what;
    EXPECT_NE(what.find(d.message), std::string::npos) << what;
  }
}

// Each document has one defect in otherwise acceptable input, so the fragment shows which check
// fired. In the last case the first and third border values add up to 12 on a picture 10 pixels
// across.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSvg,
    testing::Values(
        Damaged{"empty file", "", "no root element"},
        Damaged{"not xml", "PNG\x89 binary junk", "no root element"},
        Damaged{"cut off", R"(<svg width="10" height="10"><g><rect/>)", "never closed"},
        Damaged{"cut off in a tag", R"(<svg width="10" height="10"><rect x="1)", "unterminated value"},
        Damaged{"mismatched tags", R"(<svg width="10" height="10"><g></svg></g>)", "</svg> closes <g>"},
        Damaged{"no width", R"(<svg height="10"></svg>)", "has no width"},
        Damaged{"no height", R"(<svg width="10"></svg>)", "has no height"},
        Damaged{"percent width", R"(<svg width="100%" height="10"></svg>)", "not a number of pixels"},
        Damaged{"millimetres", R"(<svg width="10mm" height="10"></svg>)", "not a number of pixels"},
        Damaged{"fractional pixels", R"(<svg width="10.5" height="10"></svg>)", "whole number of pixels"},
        Damaged{"zero height", R"(<svg width="10" height="0"></svg>)", "whole number of pixels"},
        Damaged{"not an svg", R"(<html width="10" height="10"></html>)", "not <svg>"},
        Damaged{"unquoted attribute", R"(<svg width=10 height="10"></svg>)", "not quoted"},
        Damaged{"attribute twice", R"(<svg width="10" width="12" height="10"></svg>)", "given twice"},
        Damaged{"bare ampersand", R"(<svg width="10" height="10"><text>A & B</text></svg>)", "bad '&'"},
        Damaged{"content after root", R"(<svg width="10" height="10"></svg><svg/>)", "after the root"},
        Damaged{"pivot out of range", R"(<svg width="10" height="10" data-pivot="0.5 2"></svg>)", "data-pivot"},
        Damaged{"pivot with one number", R"(<svg width="10" height="10" data-pivot="0.5"></svg>)", "data-pivot"},
        Damaged{"border with three numbers", R"(<svg width="10" height="10" data-border="1 2 3"></svg>)", "data-border"},
        Damaged{"border wider than image", R"(<svg width="10" height="10" data-border="6 0 6 0"></svg>)", "larger than"}));

TEST(ReadSprite, ErrorsGiveTheLine) {
  try {
    read_sprite("<svg width=\"10\" height=\"10\">\n<g>\n<rect/>\n</svg>\n", "a.svg");
    FAIL();
  } catch (const SvgError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("a.svg:4: ", 0), 0u) << e.what();
  }
}

TEST(ManifestJson, ListsSpritesByNameWithEveryField) {
  Sprite bed{"bed", 520, 300, 0.5, 0.0, {0, 0, 0, 0}};
  Sprite panel{"ui_panel", 200, 200, 0.5, 0.5, {40, 40, 40, 40}};
  Sprite dot{"dot", 16, 16, 0.25, 0.75, {0, 0, 0, 0}};
  // The sprites go in as panel, bed, dot and must come out sorted by name. Tile columns are
  // counted in the double-size picture, so bed's width of 520 gives a single tile from 0 to 1040.
  // Whole pivots print without a decimal part, 0.0 as 0.
  EXPECT_EQ(manifest_json({panel, bed, dot}),
            "{\n"
            "  \"sprites\": {\n"
            "    \"bed\": {\"file\": \"bed.png\", \"size\": [520, 300], \"pivot\": [0.5, 0], \"border\": [0, 0, 0, 0], \"hires\": {\"scale\": 2, \"tiles\": [{\"file\": \"2x/bed.png\", \"from\": 0, \"to\": 1040, \"left\": 0, \"width\": 1040}]}},\n"
            "    \"dot\": {\"file\": \"dot.png\", \"size\": [16, 16], \"pivot\": [0.25, 0.75], \"border\": [0, 0, 0, 0], \"hires\": {\"scale\": 2, \"tiles\": [{\"file\": \"2x/dot.png\", \"from\": 0, \"to\": 32, \"left\": 0, \"width\": 32}]}},\n"
            "    \"ui_panel\": {\"file\": \"ui_panel.png\", \"size\": [200, 200], \"pivot\": [0.5, 0.5], \"border\": [40, 40, 40, 40], \"hires\": {\"scale\": 2, \"tiles\": [{\"file\": \"2x/ui_panel.png\", \"from\": 0, \"to\": 400, \"left\": 0, \"width\": 400}]}}\n"
            "  }\n"
            "}\n");
}

TEST(ManifestJson, EmptyAndDuplicateSets) {
  EXPECT_EQ(manifest_json({}), "{\n  \"sprites\": {}\n}\n");
  Sprite a{"cup", 10, 10};
  // Names are the keys of the sprites object, so a second sprite called cup has no place and the
  // call throws.
  EXPECT_THROW(manifest_json({a, a}), std::runtime_error);
}

}  // namespace

// Wide hi-res pictures are cut so no file is wider than a phone's texture, the tiles cover
// every column once and each holds a spare column on the sides that have a neighbour.
TEST(PlanTiles, CoverThePictureWithinTheLimit) {
  struct Case {
    int full, max;
    size_t tiles;
  };
  // A picture no wider than max stays whole. Beyond that the counts match full / (max - 2) rounded
  // up, as two columns are set aside for neighbours: 8188 is exactly 2 x 4094, and one column more
  // needs a third tile. With max 3 one column is left per tile, so 10 columns make 10 tiles.
  const Case cases[] = {{160, 4096, 1}, {4096, 4096, 1}, {4097, 4096, 2}, {7200, 4096, 2}, {8188, 4096, 2},
                        {8189, 4096, 3}, {20000, 4096, 5}, {10, 3, 10}};
  for (const Case& c : cases) {
    const auto tiles = plan_tiles("bg", c.full, c.max);
    ASSERT_EQ(tiles.size(), c.tiles) << c.full;
    int next = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const Tile& t = tiles[i];
      // Each tile starts where the last one ended, which rules out gaps and overlaps; the check
      // after the loop proves the end is reached.
      EXPECT_EQ(t.from, next) << c.full;
      EXPECT_GT(t.to, t.from);
      EXPECT_LE(t.width, c.max);
      // left and width describe the file with its spare columns, from and to the part it owns. For
      // 10 columns with max 3, tile 4 owns 4 to 5 but its file starts at 3 and is 3 wide.
      EXPECT_EQ(t.left, i == 0 ? 0 : t.from - 1);
      EXPECT_EQ(t.left + t.width, i + 1 == tiles.size() ? c.full : t.to + 1);
      // The index enters the file name only when the picture is really cut.
      EXPECT_EQ(t.file, tiles.size() == 1 ? "2x/bg.png" : "2x/bg." + std::to_string(i) + ".png");
      next = t.to;
    }
    EXPECT_EQ(next, c.full);
  }
  EXPECT_THROW(plan_tiles("bg", 0), std::runtime_error);
}

}  // namespace bm::art
