/*
 * Turns SVG text into sprite records, and those records into a JSON manifest, without drawing
 * anything. load_sprite reads the bytes and passes them to read_sprite, which has an XmlReader
 * check the whole document, keeps only the root's attributes and takes size, pivot and border from
 * them. manifest_json then sorts the sprites by name and asks plan_tiles how to cut each enlarged
 * picture into strips. Faults in an SVG are thrown as SvgError with the path; duplicate names and
 * impossible tile sizes are plain runtime errors.
 */
#include "svg_info.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace bm::art {

// A line of 0 means that no line applies, as when the file cannot be opened, and the number is
// then left out: "a.svg:3: text" against "a.svg: text".
SvgError::SvgError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message) {}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_name_start(char c) {
  // Bytes from 0x80 up are accepted so that UTF-8 names pass without being decoded. The cast
  // matters because char may be signed, which would make those bytes negative.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  int line = 0;
};

// A small well-formedness checker for XML that keeps the root element's
// attributes. It knows declarations, comments, CDATA, processing
// instructions, a DOCTYPE (with internal subset) and character references.
class XmlReader {
 public:
  // Neither argument is copied, so the text and the path must both outlive the reader.
  XmlReader(std::string_view text, const std::string& path) : s_(text), path_(path) {}

  Element read_root() {
    // A UTF-8 byte order mark may precede the first tag and would otherwise be taken for stray
    // content.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    misc(true);
    if (pos_ >= s_.size() || s_[pos_] != '<') fail("no root element found");
    ++pos_;
    Element root;
    // Taken before the attributes are read, so a tag spread over several lines is reported where
    // it begins.
    root.line = line();
    bool empty = start_tag(root);
    if (!empty) content(root.name);
    misc(false);
    if (pos_ < s_.size()) fail("unexpected content after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw SvgError(path_, line(), message); }

  // Counted from the start of the text on demand, so the scanning code has only pos_ to keep up to
  // date.
  int line() const { return 1 + static_cast<int>(std::count(s_.begin(), s_.begin() + std::min(pos_, s_.size()), '\n')); }

  // Near the end substr returns fewer characters, so a cut-off match is simply false. It needs
  // pos_ to be no greater than the text size.
  bool starts(std::string_view what) const { return s_.substr(pos_, what.size()) == what; }

  void skip_past(std::string_view end, const char* what) {
    std::size_t found = s_.find(end, pos_);
    // pos_ has not moved yet, so the error names the line where the construct was opened and not
    // the end of the file.
    if (found == std::string_view::npos) fail(std::string("unterminated ") + what);
    pos_ = found + end.size();
  }

  void skip_space() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }

  // Comments, processing instructions and white space outside the root (and
  // before it, a DOCTYPE).
  void misc(bool before_root) {
    while (true) {
      skip_space();
      if (starts("<?")) {
        skip_past("?>", "processing instruction");
      } else if (starts("<!--")) {
        skip_past("-->", "comment");
      } else if (before_root && starts("<!DOCTYPE")) {
        doctype();
      } else {
        // Anything else is left unread for read_root to judge: the root's '<' the first time, the
        // end of the text the second.
        return;
      }
    }
  }

  // A '>' ends the DOCTYPE only outside quotes and brackets. In <!DOCTYPE svg [<!ENTITY a "]>">]>
  // the quoted "]>" is skipped, the next '>' is still inside the bracket, and the last one ends
  // it.
  void doctype() {
    int depth = 0;
    char quote = 0;
    for (; pos_ < s_.size(); ++pos_) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth == 0) {
        ++pos_;
        return;
      }
    }
    fail("unterminated DOCTYPE");
  }

  std::string name() {
    if (pos_ >= s_.size() || !is_name_start(s_[pos_])) fail("expected a name");
    std::size_t start = pos_;
    while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Reads "&...;" at pos_ and returns its text (named references other than
  // the five predefined ones are kept as written).
  std::string reference() {
    std::size_t semi = s_.find(';', pos_);
    // The limit allows at most 11 characters between '&' and ';', so a bare '&' is reported
    // instead of being paired with a semicolon far away.
    if (semi == std::string_view::npos || semi - pos_ > 12) fail("bad '&': write '&amp;' for a literal ampersand");
    std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
    pos_ = semi + 1;
    if (ref == "amp") return "&";
    if (ref == "lt") return "<";
    if (ref == "gt") return ">";
    if (ref == "quot") return "\"";
    if (ref == "apos") return "'";
    if (!ref.empty() && ref[0] == '#') {
      bool hex = ref.size() > 1 && ref[1] == 'x';
      // The 'x' is cut off because from_chars takes no prefix: "&#x41;" leaves "41", read in base
      // 16 as 65, which is 'A'.
      std::string_view digits = ref.substr(hex ? 2 : 1);
      unsigned code = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // Comparing the end pointer rejects trailing junk such as "&#12z;", which from_chars alone
      // would read as 12.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 || code > 0x10FFFF)
        fail("bad character reference '&" + std::string(ref) + ";'");
      // Characters beyond ASCII are not encoded; "&#233;" becomes "?".
      return code < 0x80 ? std::string(1, static_cast<char>(code)) : std::string("?");
    }
    // Only the form of the name is checked. Entities declared in a DOCTYPE are not looked up, so
    // an undeclared one passes too.
    if (ref.empty() || !is_name_start(ref[0]) || !std::all_of(ref.begin(), ref.end(), is_name_char))
      fail("bad entity reference '&" + std::string(ref) + ";'");
    return "&" + std::string(ref) + ";";
  }

  // After '<': reads the name and attributes. Returns true for "<x/>".
  bool start_tag(Element& element) {
    element.name = name();
    while (true) {
      std::size_t before = pos_;
      skip_space();
      if (pos_ >= s_.size()) fail("unterminated <" + element.name + "> tag");
      if (starts("/>")) {
        pos_ += 2;
        return true;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        return false;
      }
      // If skipping white space moved nothing, two attributes touch, as in a="1"b="2". The tag
      // endings are tested first because they need no space before them.
      if (before == pos_) fail("expected a space before the attribute in <" + element.name + ">");
      std::string attr = name();
      skip_space();
      if (pos_ >= s_.size() || s_[pos_] != '=') fail("attribute '" + attr + "' has no value");
      ++pos_;
      skip_space();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) fail("the value of '" + attr + "' is not quoted");
      // The opening quote is remembered so that the other kind may appear inside the value.
      char quote = s_[pos_++];
      std::string value;
      while (true) {
        if (pos_ >= s_.size()) fail("unterminated value of '" + attr + "'");
        char c = s_[pos_];
        if (c == quote) {
          ++pos_;
          break;
        }
        if (c == '<') fail("'<' inside the value of '" + attr + "'");
        if (c == '&') {
          value += reference();
        } else {
          value += c;
          ++pos_;
        }
      }
      // emplace leaves an existing entry alone and returns false, which is how a repeated
      // attribute is noticed.
      if (!element.attributes.emplace(attr, value).second) fail("attribute '" + attr + "' is given twice");
    }
  }

  // Content of an element up to and including its end tag.
  void content(const std::string& root_name) {
    // A stack of open names replaces recursion, so deep nesting does not use up the call stack.
    // For <svg><g><path/></g></svg> it goes from svg to svg, g, stays there for the self-closing
    // path, then shrinks to empty, which ends the loop just after the root's end tag.
    std::vector<std::string> open{root_name};
    while (!open.empty()) {
      if (pos_ >= s_.size()) fail("<" + open.back() + "> is never closed");
      char c = s_[pos_];
      if (c == '&') {
        // Called only for its checks and to move past the reference; the text is dropped.
        reference();
      } else if (c != '<') {
        ++pos_;
      } else if (starts("<!--")) {
        skip_past("-->", "comment");
      } else if (starts("<![CDATA[")) {
        skip_past("]]>", "CDATA section");
      } else if (starts("<?")) {
        skip_past("?>", "processing instruction");
      } else if (starts("</")) {
        pos_ += 2;
        std::string closing = name();
        skip_space();
        if (pos_ >= s_.size() || s_[pos_] != '>') fail("bad end tag </" + closing);
        ++pos_;
        if (closing != open.back()) fail("</" + closing + "> closes <" + open.back() + ">");
        open.pop_back();
      } else {
        ++pos_;
        Element child;
        // The child's attributes are parsed so that mistakes in them are found, then thrown away
        // with the child.
        if (!start_tag(child)) open.push_back(child.name);
      }
    }
  }

  std::string_view s_;
  const std::string& path_;
  std::size_t pos_ = 0;
};

// Splits at white space and commas. One bad item empties the whole result, so callers need only
// check the count: "0.5, 0" gives two numbers, "0.5 x" gives none.
std::vector<double> numbers(std::string_view text) {
  std::vector<double> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (is_space(text[i]) || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    std::size_t start = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != ',') ++i;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, v);
    // from_chars accepts "inf" and "nan", and a NaN would slip through range checks written as
    // comparisons, so both are refused here.
    if (ec != std::errc() || end != text.data() + i || !std::isfinite(v)) return {};
    out.push_back(v);
  }
  return out;
}

int pixels(const Element& root, const std::string& attr, const std::string& path) {
  auto it = root.attributes.find(attr);
  if (it == root.attributes.end())
    throw SvgError(path, root.line, "the <svg> element has no " + attr + " (give it in pixels, like " + attr + "=\"120\")");
  std::string_view v = it->second;
  while (!v.empty() && is_space(v.back())) v.remove_suffix(1);
  while (!v.empty() && is_space(v.front())) v.remove_prefix(1);
  // A bare "px" keeps its letters and then fails as a number. "120px" gives 120, but "120 px"
  // fails because the space before the unit remains.
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size())
    throw SvgError(path, root.line, attr + "=\"" + it->second + "\" is not a number of pixels");
  // The whole-number test also rejects NaN, which is unequal even to its own floor; the range
  // keeps the cast to int exact.
  if (value < 1 || value > 16384 || value != std::floor(value))
    throw SvgError(path, root.line, attr + "=\"" + it->second + "\" must be a whole number of pixels from 1 to 16384");
  return static_cast<int>(value);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // A dot at the very start is not taken as an extension, so the name cannot become empty that
  // way. Only the last extension goes: "art/book.red.svg" gives "book.red".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string format_number(double v) {
  // Whole values are written without a fraction, 40 and not 40.0; the bound keeps the cast within
  // range.
  if (v == std::floor(v) && std::abs(v) < 1e9) return std::to_string(static_cast<long long>(v));
  char buf[32];
  // to_chars gives the shortest text that reads back as the same double and ignores the locale, so
  // the decimal sign stays a point, as JSON requires.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

Sprite read_sprite(std::string_view text, const std::string& path) {
  XmlReader reader(text, path);
  // The whole document is checked first, so broken XML is reported before a wrong root or a bad
  // attribute.
  Element root = reader.read_root();
  // A namespace prefix is cut off, so <svg:svg> is accepted as well as <svg>.
  std::string local = root.name.substr(root.name.find(':') == std::string::npos ? 0 : root.name.find(':') + 1);
  if (local != "svg") throw SvgError(path, root.line, "the root element is <" + root.name + ">, not <svg>");

  Sprite sprite;
  sprite.name = base_name(path);
  sprite.width = pixels(root, "width", path);
  sprite.height = pixels(root, "height", path);

  // Pivot and border are optional; without the attribute the sprite keeps the defaults of its
  // type.
  if (auto it = root.attributes.find("data-pivot"); it != root.attributes.end()) {
    std::vector<double> p = numbers(it->second);
    if (p.size() != 2 || p[0] < 0 || p[0] > 1 || p[1] < 0 || p[1] > 1)
      throw SvgError(path, root.line, "data-pivot=\"" + it->second + "\" must be two numbers from 0 to 1, like \"0.5 0\"");
    sprite.pivot_x = p[0];
    sprite.pivot_y = p[1];
  }
  if (auto it = root.attributes.find("data-border"); it != root.attributes.end()) {
    std::vector<double> b = numbers(it->second);
    bool ok = b.size() == 4 && std::all_of(b.begin(), b.end(), [](double v) { return v >= 0; });
    if (!ok)
      throw SvgError(path, root.line, "data-border=\"" + it->second + "\" must be four pixel sizes, left bottom right top");
    // Opposite sides are added: left and right against the width, bottom and top against the
    // height. A sum equal to the size is allowed and leaves no middle.
    if (b[0] + b[2] > sprite.width || b[1] + b[3] > sprite.height)
      throw SvgError(path, root.line, "data-border=\"" + it->second + "\" is larger than the image");
    std::copy(b.begin(), b.end(), sprite.border.begin());
  }
  return sprite;
}

Sprite load_sprite(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SvgError(path, 0, "cannot open");
  std::ostringstream text;
  text << file.rdbuf();
  return read_sprite(text.str(), path);
}

// Cuts a picture into strips that each draw columns from..to and also hold a neighbouring column
// where there is one. With full 10 and max_width 6, inner is 4, count 3 and step 4, so the strips
// draw 0-4, 4-8 and 8-10.
std::vector<Tile> plan_tiles(const std::string& name, int full, int max_width) {
  // Below 3 columns the two spare ones would leave nothing to draw, and inner would be zero or
  // negative as a divisor.
  if (full <= 0 || max_width < 3) throw std::runtime_error("'" + name + "': no tiles for a picture " + std::to_string(full) + " wide");
  // A picture that fits has no neighbours, so it gets no spare columns and no index in its file
  // name.
  if (full <= max_width) return {Tile{"2x/" + name + ".png", 0, full, 0, full}};
  // Every tile keeps one spare column each side, so it draws at most max_width - 2.
  const int inner = max_width - 2;
  const int count = (full + inner - 1) / inner;
  // Both divisions round up. The step cannot exceed inner, and the last strip is not empty because
  // full is greater than (count - 1) * inner.
  const int step = (full + count - 1) / count;
  std::vector<Tile> tiles;
  for (int k = 0; k < count; ++k) {
    Tile t;
    t.file = "2x/" + name + "." + std::to_string(k) + ".png";
    t.from = k * step;
    t.to = std::min(full, (k + 1) * step);
    // The spare columns are clamped at the picture's edges. In the example of 10 columns, left and
    // width are 0 and 5, then 3 and 6, then 7 and 3.
    t.left = std::max(0, t.from - 1);
    t.width = std::min(full, t.to + 1) - t.left;
    tiles.push_back(t);
  }
  return tiles;
}

std::string manifest_json(const std::vector<Sprite>& sprites) {
  // The map puts the output in name order whatever the input order. It holds pointers into the
  // caller's vector, which stays unchanged during the call.
  std::map<std::string, const Sprite*> by_name;
  for (const Sprite& s : sprites)
    if (!by_name.emplace(s.name, &s).second) throw std::runtime_error("two sprites are named '" + s.name + "'");
  std::string out = "{\n  \"sprites\": {";
  bool first = true;
  for (const auto& [name, s] : by_name) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "    " + json_string(name) + ": {\"file\": " + json_string(name + ".png") + ", \"size\": [" +
           std::to_string(s->width) + ", " + std::to_string(s->height) + "], \"pivot\": [" + format_number(s->pivot_x) +
           ", " + format_number(s->pivot_y) + "], \"border\": [" + format_number(s->border[0]) + ", " +
           format_number(s->border[1]) + ", " + format_number(s->border[2]) + ", " + format_number(s->border[3]) +
           "], \"hires\": {\"scale\": " + std::to_string(kHiResScale) + ", \"tiles\": [";
    // Tiles are planned on the enlarged width, so their columns are hi-res pixels, while "size"
    // and "border" stay in the SVG's own pixels.
    const auto tiles = plan_tiles(name, s->width * kHiResScale);
    for (size_t i = 0; i < tiles.size(); ++i)
      out += std::string(i ? ", " : "") + "{\"file\": " + json_string(tiles[i].file) + ", \"from\": " +
             std::to_string(tiles[i].from) + ", \"to\": " + std::to_string(tiles[i].to) + ", \"left\": " +
             std::to_string(tiles[i].left) + ", \"width\": " + std::to_string(tiles[i].width) + "}";
    out += "]}}";
  }
  // With no sprites the inner brace is closed on the same line, which still gives valid JSON with
  // an empty object.
  out += first ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace bm::art
