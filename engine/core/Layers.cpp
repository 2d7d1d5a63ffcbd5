// The layer name table; the world's own layers are named here, more may come from content.
#include "engine/core/Layers.h"

#include <array>

namespace bm {
namespace {
std::array<std::string, 32>& table() {
  static std::array<std::string, 32> t = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    a[8] = "InteractableObject";
    return a;
  }();
  return t;
}
}  // namespace

std::string_view Layers::name(int index) { return index >= 0 && index < 32 ? std::string_view(table()[index]) : ""; }

int Layers::index(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (table()[i] == name) return i;
  return -1;
}

bool Layers::define(int index, std::string name) {
  if (index < 8 || index >= 32 || name.empty()) return false;
  auto& t = table();
  if (!t[index].empty() && t[index] != name) return false;
  t[index] = std::move(name);
  return true;
}

}  // namespace bm
