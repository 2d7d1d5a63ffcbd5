// Reading the sorting layer list.
#include "engine/render/SortingLayers.h"

#include "engine/platform/FileIO.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bm {

// The list in force until loadFile replaces it. It has to satisfy setNames, "Default" included,
// because the constructor discards the error and a refused list would leave no layers at all.
std::vector<std::string> SortingLayers::builtIn() {
  return {"Background", "Default", "Character_Layer", "Drag_Layer", "UI"};
}

SortingLayers::SortingLayers() {
  std::string unused;
  setNames(builtIn(), unused);
}

// Exact, case-sensitive comparison from the back layer to the front.
int SortingLayers::indexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

// Checks the whole list before touching any member, so a refused one leaves names, default index
// and version as they were.
bool SortingLayers::setNames(std::vector<std::string> names, std::string& error) {
  int def = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return error = "layer " + std::to_string(i) + " has no name", false;
    for (size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) return error = "layer \"" + names[i] + "\" is listed twice", false;
    if (names[i] == "Default") def = static_cast<int>(i);
  }
  if (def < 0) return error = "the list must include \"Default\"", false;
  names_ = std::move(names);
  defaultIndex_ = def;
  // Renderer::buildDrawList compares this number with its cached one; without the bump, drawables
  // would keep indices into the old list.
  ++version_;
  return true;
}

bool SortingLayers::loadFile(const std::string& path, std::string& error) {
  std::string text, readWhy;
  if (!readWholeFile(path, text, readWhy)) return error = readWhy, false;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number too large (1e309)
    return error = path + ": not valid JSON (" + e.what() + ")", false;
  }
  // An empty array passes here and is refused by setNames for lacking "Default".
  if (!j.is_array()) return error = path + ": expected an array of layer names", false;
  std::vector<std::string> names;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) return error = path + ": [" + std::to_string(i) + "] is not a name", false;
    names.push_back(j[i].get<std::string>());
  }
  std::string why;
  if (!setNames(std::move(names), why)) return error = path + ": " + why, false;
  return true;
}

}  // namespace bm
