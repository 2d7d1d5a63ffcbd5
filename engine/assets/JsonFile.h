// A JSON content file kept with its text, so that a place in it (a JSON path such as
// /objects/2/components/0/sprite) can be reported as FILE:LINE:COLUMN.
//
// Content files may hold // and /* */ comments.
#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace bm {

struct TextPosition {
  int line = 0;  // 1-based; 0 = unknown
  int column = 0;
};

// Line and column of a byte offset.
TextPosition textPosition(const std::string& text, size_t byteOffset);
// Where the value at `pointer` (RFC 6901, "" = the whole document) starts in `text`.
TextPosition findJsonPointer(const std::string& text, const std::string& pointer);
// Where the number named by the JSON library's "number overflow parsing 'TOKEN'" message
// stands: that error comes without a position. {0, 0} when it cannot be found.
TextPosition numberOverflowPosition(const std::string& text, const std::string& message);
// One step of a JSON path: a key or an index, escaped as RFC 6901 asks.
std::string pointerKey(const std::string& key);
inline std::string pointerIndex(size_t i) {
  std::string s(1, '/');
  return s.append(std::to_string(i));
}

// Deeper than this, a content file is refused: nothing we write nests nearly so deep, and
// every walk over a document (building, copying, printing) stays well inside the stack.
constexpr int kMaxJsonDepth = 128;

// Checks what the JSON library lets through: nesting deeper than kMaxJsonDepth, and a key
// given twice in one object (the library would keep the last silently, and the errors of
// the first would never be seen). Both refused with "PATH:LINE:COLUMN: message". One
// iterative pass over the text; comments and strings are skipped as the parser skips them.
bool checkJsonDepth(const std::string& path, const std::string& text, std::string& error);
bool checkJsonKeys(const std::string& path, const std::string& text, std::string& error);

struct JsonFile {
  std::string path;  // as given, for messages
  std::string text;
  Json doc;

  // false with "PATH:LINE:COLUMN: message" (or "PATH: cannot read") in `error`.
  bool load(const std::string& filePath, std::string& error);
  bool parse(std::string filePath, std::string fileText, std::string& error);
  // "PATH:LINE:COLUMN" of the value at `pointer`; "PATH: POINTER" when it cannot be found.
  std::string where(const std::string& pointer) const { return where(path, text, pointer); }
  static std::string where(const std::string& path, const std::string& text, const std::string& pointer);
};

}  // namespace bm
