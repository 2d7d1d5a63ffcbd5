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

// 9 mm on a 6-inch phone at the rooms' camera (orthographic size 5.4), in world units.
inline constexpr float kMinTouchTarget = 1.5f;

// Uses the generated content directory already given to the Assets service (art manifest,
// sounds); the source root is set to `contentDir`. Returns the number of errors.
int checkContent(const std::string& contentDir, std::ostream& report);
int checkContent(const std::string& contentDir, const std::string& generatedDir, std::ostream& report);

}  // namespace bm
