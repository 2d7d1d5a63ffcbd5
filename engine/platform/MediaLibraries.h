// Whether SDL's picture, sound and font libraries are in the process yet. The desktop build
// opens each the first time the engine calls into it (MediaLibraries.cpp), so a run without a
// window or a sound device starts without them; a phone build links them with the program.
#pragma once

namespace bm {

struct MediaLibrariesOpened {
  bool pictures = false, sound = false, text = false;
};
MediaLibrariesOpened mediaLibrariesOpened();
// True where they are opened when first used; false where they are linked (always open).
bool mediaOpensOnDemand();

}  // namespace bm
