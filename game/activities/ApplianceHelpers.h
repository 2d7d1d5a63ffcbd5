// Small helpers the kitchen, garden and table appliances share: where the finger went down
// in the world, whether a point lies in a collider, and the "height" of a juice or water
// layer (a sprite drawn in sliced mode at a settable size, growing up from its foot).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/core/SoundManager.h"  // playEffect

namespace bm {
class SpriteRenderer;
class Collider;
class SceneObject;
}  // namespace bm

namespace game {

// The primary pointer's world point (main camera, z = 0); false without a camera.
bool pointerWorldPoint(bm::Vec3& out);
// True when p (z ignored) lies inside the collider's world bounds.
bool insideBounds(const bm::Collider* c, bm::Vec3 p);

// A layer's height is its drawn size's y. An empty layer (height 0 or less) is not drawn:
// a sliced sprite given no height would otherwise draw at its full picture size.
float layerHeight(const bm::SpriteRenderer* sr);
void setLayerHeight(bm::SpriteRenderer* sr, float h);

// Turns an object's world rotation to (0, 0, z) the short way: the tween library reads
// angles back in [0, 360), so a tilt of -89 reads 271 and would spin a full turn home.
void rotateZShort(bm::SceneObject* o, float z, float seconds);

// The first child of a slot (the item standing there), or nullptr.
bm::SceneObject* firstChild(const bm::SceneObject* slot);

class MudDigging;
// The garden patch a tool lies in: the top of the tool's hierarchy when that is tagged
// "MudArea" and is a patch, else nullptr.
MudDigging* patchHolding(bm::SceneObject& tool);

}  // namespace game
