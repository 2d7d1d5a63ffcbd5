// The Renderer's list of drawables follows their active-and-enabled state.
#include "engine/render/Drawable.h"

#include "engine/render/Renderer.h"

namespace bm {

void Mesh::addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color c) {
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(MeshVertex{corners[i], uvs[i], c});
  addQuadIndices(base, base + 1, base + 2, base + 3);
}

void Mesh::addQuadIndices(int bl, int br, int tr, int tl) {
  const Vec2 a = vertices[static_cast<size_t>(bl)].position, c = vertices[static_cast<size_t>(tr)].position;
  // bl-tr falls from left to right (y up) when the quad is mirrored: then it is the
  // top-left to bottom-right diagonal.
  if ((c.x - a.x) * (c.y - a.y) < 0) {
    for (int i : {bl, br, tr, bl, tr, tl}) indices.push_back(i);
  } else {
    for (int i : {bl, br, tl, br, tr, tl}) indices.push_back(i);
  }
}

Drawable::~Drawable() {
  // Normally onDisable already took it off; this covers a component torn down directly.
  if (registry_) registry_->removeDrawable(this);
}

void Drawable::onEnable() {
  if (!registry_) renderer().addDrawable(this);
}

void Drawable::onDisable() {
  // The stored pointer, not renderer(): this also runs while the engine is torn down.
  if (registry_) registry_->removeDrawable(this);
}

bool Drawable::drawRank(DrawRank& out) const {
  if (!isActiveAndEnabled()) return false;
  out = DrawRank{sortingLayerIndex(), sortingOrder, id()};
  return true;
}

int Drawable::sortingLayerIndex() const {
  Renderer& r = registry_ ? *registry_ : renderer();
  const SortingLayers& layers = r.sortingLayers();
  if (cachedLayersVersion_ == layers.version() && cachedLayerName_ == sortingLayerName) return cachedLayerIndex_;
  cachedLayerName_ = sortingLayerName;
  cachedLayersVersion_ = layers.version();
  cachedLayerIndex_ = r.layerIndexFor(*this);
  return cachedLayerIndex_;
}

}  // namespace bm
