// Anything that draws pictures tells the renderer which ones, so they can be read before
// the first frame of a scene: world drawables and UI widgets alike. The renderer only
// knows this small interface, never the widgets themselves.
#pragma once
#include <vector>

namespace bm {

struct SpriteAsset;

class SpriteUser {
 public:
  virtual ~SpriteUser() = default;
  // Appends every sprite this component may draw (null entries are skipped).
  virtual void spritesUsed(std::vector<const SpriteAsset*>& out) const = 0;
};

}  // namespace bm
