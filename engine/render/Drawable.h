// What every drawn component has in common (sprites, lines, particle effects): a sorting
// layer and order, a world box, and world-space geometry the Renderer projects and draws.
// A drawable is in the Renderer's list while it is active and enabled; the Renderer
// sorts that list by (sorting layer index, sortingOrder, creation order) every frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteUser.h"

namespace bm {

// The sorting layer a drawable is in unless its scene names another.
inline constexpr const char* kDefaultSortingLayer = "Default";

class Renderer;
struct SpriteAsset;

// One vertex of drawn geometry: position (world units for drawables, screen pixels for
// overlay drawing), texture coordinate (0..1, v = 0 at the TOP of the image, as images
// are stored) and colour (multiplies the texture).
struct MeshVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// Triangles: three indices into vertices per triangle.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
  // Adds a quad from corners in order bottom-left, bottom-right, top-right, top-left.
  void addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color c);
  // Two triangles over four vertices already added, in the same corner order. The
  // diagonal is picked so an upright quad runs from its top-left to its bottom-right
  // corner on screen, which lets the software renderer copy it as a rectangle (several
  // times faster than filling triangles).
  void addQuadIndices(int bl, int br, int tr, int tl);
};

class Drawable : public Component, public SpriteUser {
 public:
  std::string sortingLayerName = kDefaultSortingLayer;
  int sortingOrder = 0;

  ~Drawable() override;

  // World axis-aligned box of what is drawn (headless too). Empty (zero extents at the
  // object's position) when there is nothing to draw.
  virtual Bounds bounds() const = 0;
  // Appends this frame's geometry in world units. Returns false when nothing is drawn.
  virtual bool buildMesh(Mesh& out) const = 0;
  // Sprite whose image textures the mesh; nullptr draws untextured (flat colour).
  virtual const SpriteAsset* textureSprite() const { return nullptr; }
  void spritesUsed(std::vector<const SpriteAsset*>& out) const override { out.push_back(textureSprite()); }
  // Untextured meshes drawn with the round particle dot instead of flat colour.
  virtual bool wantsDotTexture() const { return false; }
  // Moves time on by dt scaled seconds (particles); called in Phase::Animation.
  virtual void advance(float dt) {}
  // Whether advance does anything (a particle effect): the renderer advances only those.
  virtual bool advances() const { return false; }

  // Index of sortingLayerName in the Renderer's sorting layers (cached; unknown names
  // count as "Default" and are reported once).
  int sortingLayerIndex() const;

  // Its place in the draw order (layer index, order, creation) while active and enabled.
  bool drawRank(DrawRank& out) const override;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Renderer;
  Renderer* registry_ = nullptr;  // set while listed; cleared by the Renderer when it goes
  size_t registrySlot_ = 0;
  mutable std::string cachedLayerName_;
  mutable int cachedLayerIndex_ = -1;
  mutable uint64_t cachedLayersVersion_ = 0;
};

}  // namespace bm
