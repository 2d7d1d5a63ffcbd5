// Reading JSON content files and finding places in their text again for messages.
#include "engine/assets/JsonFile.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"

namespace bm {

TextPosition textPosition(const std::string& text, size_t byteOffset) {
  TextPosition p{1, 1};
  const size_t end = byteOffset < text.size() ? byteOffset : text.size();
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++p.column;  // count characters, not UTF-8 continuation bytes
    }
  }
  return p;
}

namespace {

// A tiny scanner over text that has already parsed: it only needs to skip things.
struct Scanner {
  // A reference, so the text must outlive the scanner.
  const std::string& t;
  size_t i = 0;

  bool atEnd() const { return i >= t.size(); }
  // Comments count as blank because parse() accepts them. A line comment stops at its newline,
  // which the next turn skips.
  void skipSpace() {
    while (i < t.size()) {
      const char c = t[i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++i;
      } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
        while (i < t.size() && t[i] != '\n') ++i;
      } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
        const size_t e = t.find("*/", i + 2);
        i = e == std::string::npos ? t.size() : e + 2;
      } else {
        break;
      }
    }
  }
  // At a '"': returns the decoded string (simple escapes are enough for keys).
  std::string readString() {
    std::string out;
    ++i;
    while (i < t.size() && t[i] != '"') {
      if (t[i] == '\\' && i + 1 < t.size()) {
        ++i;
        switch (t[i]) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'u': out += "\\u"; break;  // never matches a plain key; good enough here
          default: out += t[i];
        }
      } else {
        out += t[i];
      }
      ++i;
    }
    // Steps over the closing quote. In unterminated text i can pass the end by one, which is why
    // atEnd() tests with >=.
    ++i;
    return out;
  }
  // Leaves i just after the value. Brackets are only counted, not matched by kind, which is enough
  // for text that has parsed.
  void skipValue() {
    skipSpace();
    if (atEnd()) return;
    const char c = t[i];
    if (c == '"') {
      readString();
      return;
    }
    if (c == '{' || c == '[') {
      int depth = 0;
      while (i < t.size()) {
        const char d = t[i];
        // Strings are skipped whole so that a bracket inside one does not change the depth;
        // comments below are skipped for the same reason.
        if (d == '"') {
          readString();
          continue;
        }
        if (d == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*')) {
          skipSpace();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') {
          --depth;
          if (depth == 0) {
            ++i;
            return;
          }
        }
        ++i;
      }
      return;
    }
    // A number, true, false or null ends at a separator, a blank or the slash that opens a
    // comment.
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n' &&
           t[i] != '\r' && t[i] != '\t' && t[i] != '/')
      ++i;
  }
  // Moves to the start of the member `key` of the object at i; false if there is none.
  bool enterKey(const std::string& key) {
    skipSpace();
    if (atEnd() || t[i] != '{') return false;
    ++i;
    bool found = false;
    size_t foundAt = 0;
    for (;;) {
      skipSpace();
      if (atEnd() || t[i] != '"') break;
      const std::string k = readString();
      skipSpace();
      if (atEnd() || t[i] != ':') return false;
      ++i;
      skipSpace();
      if (k == key) {  // the last of duplicate keys is the one that counts
        found = true;
        foundAt = i;
      }
      // The scan goes on after a match, and i is set back to the last match at the end.
      skipValue();
      skipSpace();
      if (!atEnd() && t[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (found) i = foundAt;
    return found;
  }
  // Moves to the start of element n. In [10, 20] with n = 1, the 10 and the comma are skipped and
  // i stops on the 2. An index past the end meets the closing bracket and gives false.
  bool enterIndex(size_t n) {
    skipSpace();
    if (atEnd() || t[i] != '[') return false;
    ++i;
    for (size_t k = 0;; ++k) {
      skipSpace();
      if (atEnd() || t[i] == ']') return false;
      if (k == n) return true;
      skipValue();
      skipSpace();
      if (atEnd() || t[i] != ',') return false;
      ++i;
    }
  }
};

// Undoes pointerKey(): ~1 is a slash and ~0 a tilde. Done in one pass, so "~01" becomes "~1" and
// is not decoded a second time into a slash.
std::string unescapePointerPart(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '~' && i + 1 < s.size()) {
      out += s[i + 1] == '1' ? '/' : '~';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// Walks the pointer one part at a time, entering the text's objects and arrays as it goes.
// "/tracks/0" enters the key tracks, then element 0. An empty pointer gives the start of the root
// value. A part that cannot be followed returns the default position, which callers recognise by a
// line that is not above 0.
TextPosition findJsonPointer(const std::string& text, const std::string& pointer) {
  Scanner s{text};
  s.skipSpace();
  size_t pos = 0;
  while (pos < pointer.size()) {
    if (pointer[pos] != '/') return {};
    const size_t next = pointer.find('/', pos + 1);
    const std::string part = unescapePointerPart(pointer.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
    s.skipSpace();
    bool ok = false;
    // What stands in the text decides how the part is read: "0" is an index in an array but a key
    // in an object.
    if (!s.atEnd() && text[s.i] == '[') {
      char* end = nullptr;
      const unsigned long n = std::strtoul(part.c_str(), &end, 10);
      // The whole part must be a number, so "1x" fails and is not taken as index 1.
      ok = !part.empty() && end && *end == '\0' && s.enterIndex(n);
    } else {
      ok = s.enterKey(part);
    }
    if (!ok) return {};
    pos = next == std::string::npos ? pointer.size() : next;
  }
  s.skipSpace();
  return textPosition(text, s.i);
}

// Makes one pointer step from a key, escaping the two characters that have a meaning there: "a/b"
// becomes "/a~1b".
std::string pointerKey(const std::string& key) {
  std::string out = "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Finds a number by its spelling, which it takes from between the first and last single quote of
// the message. Without a quoted token there is nothing to search for and the default position is
// returned.
TextPosition numberOverflowPosition(const std::string& text, const std::string& message) {
  const size_t a = message.find('\'');
  const size_t b = message.rfind('\'');
  if (a == std::string::npos || b <= a + 1) return {};
  const std::string token = message.substr(a + 1, b - a - 1);
  auto numberChar = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'; };
  // The parser stops at the first such number, so the first one outside strings and
  // comments is it.
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string
      // early.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      const size_t e = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
      i = e == std::string::npos ? text.size() : e + (text[i + 1] == '/' ? 1 : 2);
    } else if (text.compare(i, token.size(), token) == 0 && (i == 0 || !numberChar(text[i - 1])) &&
               (i + token.size() >= text.size() || !numberChar(text[i + token.size()]))) {
      return textPosition(text, i);
    } else {
      ++i;
    }
  }
  return {};
}

namespace {

// Appends code point cp as UTF-8.
void putUtf8(std::string& out, uint32_t cp) {
  // The lead byte carries the top bits and each following byte six more. 0xE9 gives 0xC3 (0xC0 |
  // 3) and 0xA9 (0x80 | 0x29).
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads up to four hex digits, stopping at the end of the text: "00e9" gives 0xE9. It is reached
// only when keys are decoded, which parse() does after the text has passed the parser.
uint32_t hex4(const std::string& t, size_t i) {
  uint32_t v = 0;
  for (size_t k = i; k < i + 4 && k < t.size(); ++k) {
    const char c = t[k];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
  }
  return v;
}

// The text as the parser sees it: skips blanks and comments, reads strings whole (keys
// decoded, so "a" and "\u0061" are the same key), and reports brackets.
class StructureScan {
 public:
  // Keeps references to both strings, so they must outlive the scan. One object serves one run(),
  // since the position is not reset.
  StructureScan(const std::string& path, const std::string& text) : path_(path), t_(text) {}

  // depthOnly: stop at the first nesting past the limit; otherwise also find repeated keys.
  bool run(bool depthOnly, std::string& error) {
    struct Level {
      bool object;
      // True where the next string is a key: after the opening brace and after each comma. This
      // tells keys from string values, so {"a": "a"} has one key.
      bool expectKey;
      std::unordered_map<std::string, size_t> keys;  // key -> where it stands
    };
    std::vector<Level> stack;
    while (i_ < t_.size()) {
      const char c = t_[i_];
      if (c == '/' && i_ + 1 < t_.size() && (t_[i_ + 1] == '/' || t_[i_ + 1] == '*')) {
        skipComment();
      } else if (c == '"') {
        const size_t at = i_;
        std::string s = readString(!depthOnly);
        if (!depthOnly && !stack.empty() && stack.back().object && stack.back().expectKey) {
          stack.back().expectKey = false;
          // Keys are compared decoded, per object; the same key in a nested object lands in
          // another level's map.
          auto [it, fresh] = stack.back().keys.emplace(std::move(s), at);
          if (!fresh) {
            const TextPosition a = textPosition(t_, it->second), b = textPosition(t_, at);
            // The message uses it->first, the key held in the map, because s was handed to emplace
            // as movable. It is placed at the repeat and names the first use inside.
            error = place(b) + ": key \"" + it->first + "\" is given twice in one object (first at line " +
                    std::to_string(a.line) + ", column " + std::to_string(a.column) + ")";
            return false;
          }
        }
      } else if (c == '{' || c == '[') {
        // Tested before the push, so exactly kMaxJsonDepth open levels are still accepted.
        if (static_cast<int>(stack.size()) >= kMaxJsonDepth) {
          error = place(textPosition(t_, i_)) + ": nested more than " + std::to_string(kMaxJsonDepth) + " deep";
          return false;
        }
        stack.push_back(Level{c == '{', c == '{', {}});
        if (depthOnly) stack.back().object = false;  // keys are not looked at
        ++i_;
      } else if (c == '}' || c == ']') {
        // The depth check sees text that has not been parsed, so a closing bracket may have no
        // partner.
        if (!stack.empty()) stack.pop_back();
        ++i_;
      } else if (c == ',') {
        if (!stack.empty() && stack.back().object) stack.back().expectKey = true;
        ++i_;
      } else {
        ++i_;
      }
    }
    return true;
  }

 private:
  std::string place(TextPosition p) const { return path_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column); }
  void skipComment() {
    if (t_[i_ + 1] == '/') {
      while (i_ < t_.size() && t_[i_] != '\n') ++i_;
    } else {
      const size_t e = t_.find("*/", i_ + 2);
      i_ = e == std::string::npos ? t_.size() : e + 2;
    }
  }
  std::string readString(bool decode) {
    std::string out;
    ++i_;
    while (i_ < t_.size() && t_[i_] != '"') {
      if (t_[i_] != '\\') {
        if (decode) out += t_[i_];
        ++i_;
        continue;
      }
      if (i_ + 1 >= t_.size()) break;
      const char e = t_[i_ + 1];
      // Both characters of an escape are passed even when nothing is decoded; otherwise an escaped
      // quote would end the string.
      i_ += 2;
      if (!decode) continue;
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          uint32_t cp = hex4(t_, i_);
          i_ += 4;
          if (cp >= 0xD800 && cp < 0xDC00 && i_ + 6 <= t_.size() && t_[i_] == '\\' && t_[i_ + 1] == 'u') {
            const uint32_t lo = hex4(t_, i_ + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              i_ += 6;
            }
          }
          putUtf8(out, cp);
          break;
        }
        default: out += e;
      }
    }
    ++i_;
    return out;
  }

  const std::string& path_;
  const std::string& t_;
  size_t i_ = 0;
};

}  // namespace

bool checkJsonDepth(const std::string& path, const std::string& text, std::string& error) {
  return StructureScan(path, text).run(true, error);
}

// Expects text that is already known to be valid JSON; parse() calls it in that order.
bool checkJsonKeys(const std::string& path, const std::string& text, std::string& error) {
  return StructureScan(path, text).run(false, error);
}

bool JsonFile::load(const std::string& filePath, std::string& error) {
  std::string t;
  if (!Assets::readFile(filePath, t, error)) {
    // Set on failure too, so the object still knows which file was asked for.
    path = filePath;
    return false;
  }
  return parse(filePath, std::move(t), error);
}

bool JsonFile::parse(std::string filePath, std::string fileText, std::string& error) {
  path = std::move(filePath);
  text = std::move(fileText);
  // Depth first, so a file nested a million deep is refused before anything is built
  // from it; repeated keys once the text is known to be JSON at all.
  if (!checkJsonDepth(path, text, error)) {
    // Each failure below also resets doc, so no content of an earlier file stays behind. path and
    // text keep the new file.
    doc = Json();
    return false;
  }
  try {
    doc = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    // Repeats are looked for in the text because the parsed document holds just one value per key.
    if (!checkJsonKeys(path, text, error)) {
      doc = Json();
      return false;
    }
    // Must stand before the general handler, since parse_error derives from Json::exception and
    // would be caught there without its byte position.
    return true;
  } catch (const Json::parse_error& e) {
    // The library's text starts with its own code and position: keep only the reason.
    std::string what = e.what();
    if (const auto c = what.find("column "); c != std::string::npos) {
      if (const auto colon = what.find(": ", c); colon != std::string::npos) what = what.substr(colon + 2);
    }
    // e.byte is 1-based and points just past the character that was wrong.
    const TextPosition p = textPosition(text, e.byte > 0 ? e.byte - 1 : 0);
    error = path + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + what;
    doc = Json();
    return false;
  } catch (const Json::exception& e) {
    // A number too large for a double (1e309) comes as out_of_range, with no position.
    std::string what = e.what();
    // Cuts the bracketed code at the front of the library's message.
    if (const auto c = what.find("] "); c != std::string::npos) what = what.substr(c + 2);
    const TextPosition p = numberOverflowPosition(text, what);
    // The line and column are left out when the number was not found in the text.
    error = path + (p.line > 0 ? ":" + std::to_string(p.line) + ":" + std::to_string(p.column) : std::string()) + ": " + what;
    doc = Json();
    return false;
  }
}

// Gives "FILE:LINE:COLUMN" when the pointer can be found in the text. With empty text or a pointer
// that leads nowhere it falls back to "FILE: /pointer", and an empty pointer is shown as "/".
std::string JsonFile::where(const std::string& path, const std::string& text, const std::string& pointer) {
  if (!text.empty()) {
    const TextPosition p = findJsonPointer(text, pointer);
    if (p.line > 0) return path + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
  }
  return path + ": " + (pointer.empty() ? std::string("/") : pointer);
}

}  // namespace bm
