// Reading the sorting layer list.
#include "engine/render/SortingLayers.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"

namespace bm {

std::vector<std::string> SortingLayers::builtIn() {
  return {"Background", "Default", "Character_Layer", "Drag_Layer", "UI"};
}

SortingLayers::SortingLayers() {
  std::string unused;
  setNames(builtIn(), unused);
}

int SortingLayers::indexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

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
  ++version_;
  return true;
}

bool SortingLayers::loadFile(const std::string& path, std::string& error) {
  // Read as every content file is (comments, depth, keys given twice), so a bad file is
  // refused with its line and column.
  JsonFile f;
  std::string why;
  if (!f.load(path, why))
    return error = Assets::fileExists(path) ? why + " (the layer list is not valid JSON)" : path + ": cannot be read", false;
  const nlohmann::json& j = f.doc;
  if (!j.is_array()) return error = path + ": expected an array of layer names", false;
  std::vector<std::string> names;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) return error = f.where(pointerIndex(i)) + ": layer [" + std::to_string(i) + "] is not a name", false;
    names.push_back(j[i].get<std::string>());
  }
  why.clear();
  if (!setNames(std::move(names), why)) return error = path + ": " + why, false;
  return true;
}

}  // namespace bm
