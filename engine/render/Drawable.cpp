// The Renderer's list of drawables follows their active-and-enabled state.
#include "engine/render/Drawable.h"

#include "engine/render/Renderer.h"

namespace bm {

void Mesh::addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color c) {
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(MeshVertex{corners[i], uvs[i], c});
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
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
