// What the game adds to the developer's overlay (engine/render/DebugOverlay.h): its flags in
// the F1 view, and in the F3 grid the camera's pan limits. More of the game's marks go here,
// one layer each.
#pragma once

namespace bm {

void addGameDebugViews();

}  // namespace bm
