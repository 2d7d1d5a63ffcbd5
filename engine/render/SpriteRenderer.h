// A sprite drawn at its object: image, sorting layer and order, tint with alpha, mirroring
// and 9-slice drawing. Its bounds are known headless from the sprite's size and pivot, so
// colliders and game code can measure sprites without a screen.
#pragma once
#include <string>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Fields.h"
#include "engine/render/Drawable.h"

namespace bm {

class SpriteRenderer : public Drawable {
 public:
  enum class DrawMode { Simple, Sliced };

  Sprite sprite;
  Color color;            // tint; alpha fades the sprite
  bool flipX = false;     // mirrored about the object's origin (the sprite's pivot)
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size;              // Sliced: drawn size in world units (0,0 = the sprite's own size)

  static void declareFields(Fields<SpriteRenderer>& f);

  // World AABB: the four corners of the local rectangle through the object's full world
  // transform (scale, z spin, and y turn, which narrows x and mirrors past 90 degrees).
  Bounds bounds() const override;
  // In the object's own units (before its transform); flipX included.
  Bounds localBounds() const;
  // The drawn rectangle in object units: min and max corners. False without a sprite.
  bool localRect(Vec2& min, Vec2& max) const;
  // localBounds(), when there is a sprite.
  bool drawnLocalBounds(Bounds& out) const override;

  bool buildMesh(Mesh& out) const override;
  const SpriteAsset* textureSprite() const override { return sprite.get(); }
};

template <>
struct EnumNames<SpriteRenderer::DrawMode> {
  static constexpr const char* names[] = {"Simple", "Sliced"};
};

}  // namespace bm
