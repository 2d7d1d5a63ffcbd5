// The content checker (boomanor --check content/): reads every scene of the catalogue and
// every template into a scratch world, where no behaviour runs, and reports every error of
// structure, types, fields, references and assets. It also warns (without counting it as an
// error) about every object a child picks or taps whose collider is smaller than a small
// finger needs: an object on the "InteractableObject" layer, or a solid (non-trigger)
// collider on an object with a behaviour, less than kMinTouchTarget wide or tall.
#pragma once
#include <ostream>
#include <string>

namespace bm {

struct SpriteAsset;
class Collider;
// 9 mm on a 6-inch phone at the rooms' camera (orthographic size 5.4), in world units.
inline constexpr float kMinTouchTarget = 1.5f;

// What a finger picks or taps: a collider on the "InteractableObject" layer, or a solid
// (non-trigger) one on an object that carries a behaviour.
bool isTouchTarget(const Collider& c);

// Uses the generated content directory already given to the Assets service (art manifest,
// sounds); the source root is set to `contentDir`. Returns the number of errors.
int checkContent(const std::string& contentDir, std::ostream& report);
int checkContent(const std::string& contentDir, const std::string& generatedDir, std::ostream& report);

// How closely a sprite's picture is looked at: decoded whole (the checker), or read for its
// chunks and their checksums (a run's start, which should not pay for every pixel of a room).
enum class ImageCheck { Decode, Chunks };
// Checks the picture of a sprite: "" when it is a whole picture of the size the manifest
// gives, else what is wrong (missing, cut short, damaged, not a picture, another size).
std::string checkSpriteImage(const SpriteAsset& sprite, ImageCheck how = ImageCheck::Decode);
// Reads the source content's sorting_layers.json: "" when good, else "FILE: what is wrong".
std::string checkSortingLayers();

}  // namespace bm
