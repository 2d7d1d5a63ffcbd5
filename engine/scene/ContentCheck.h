// The content checker (boomanor --check content/): reads every scene of the catalogue and
// every template into a scratch world, where no behaviour runs, and reports every error of
// structure, types, fields, references and assets.
#pragma once
#include <ostream>
#include <string>

namespace bm {

struct SpriteAsset;

// Uses the generated content directory already given to the Assets service (art manifest,
// sounds); the source root is set to `contentDir`. Returns the number of errors.
int checkContent(const std::string& contentDir, std::ostream& report);
int checkContent(const std::string& contentDir, const std::string& generatedDir, std::ostream& report);

// Decodes the picture of a sprite: "" when it is a PNG of the size the manifest gives, else
// what is wrong (missing, cut short, not a picture, another size).
std::string checkSpriteImage(const SpriteAsset& sprite);
// Reads the source content's sorting_layers.json: "" when good, else "FILE: what is wrong".
std::string checkSortingLayers();

}  // namespace bm
