// Outside a browser every scene's data is installed with the game: always ready. (The
// browser's packages: web/WebScenePackages.cpp.)
#include "engine/scene/ScenePackages.h"

#if !defined(__EMSCRIPTEN__)
namespace bm {
namespace {
class InstalledPackages : public ScenePackages {
 public:
  PackageState want(const std::string&) override { return PackageState::Ready; }
};
}  // namespace

std::unique_ptr<ScenePackages> makePlatformScenePackages() { return std::make_unique<InstalledPackages>(); }
}  // namespace bm
#endif
