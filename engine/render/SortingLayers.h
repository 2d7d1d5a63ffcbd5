// The sorting layers, back to front, as content/sorting_layers.json lists them
// (a JSON array of names). Drawables sort by the index of their layer first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class SortingLayers {
 public:
  // Until a file is read: Background, Default, Character_Layer, Drag_Layer, UI.
  SortingLayers();

  // Reads the list; on a bad file the current list is kept and error says why
  // ("FILE: message"). The list must hold "Default" and no name twice.
  bool loadFile(const std::string& path, std::string& error);
  bool setNames(std::vector<std::string> names, std::string& error);

  const std::vector<std::string>& names() const { return names_; }
  int count() const { return static_cast<int>(names_.size()); }
  // Index of a layer, or -1 when there is no such layer.
  int indexOf(std::string_view name) const;
  int defaultIndex() const { return defaultIndex_; }
  bool contains(std::string_view name) const { return indexOf(name) >= 0; }
  // Bumped on every change, so cached indices know to look again.
  uint64_t version() const { return version_; }

  static std::vector<std::string> builtIn();

 private:
  std::vector<std::string> names_;
  int defaultIndex_ = 1;
  uint64_t version_ = 1;
};

}  // namespace bm
