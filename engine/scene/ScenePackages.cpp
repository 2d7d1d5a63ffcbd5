// The scene packages in use: the platform's, or a test's.
#include "engine/scene/ScenePackages.h"

namespace bm {
namespace {
std::unique_ptr<ScenePackages>& packagesInUse() {
  static std::unique_ptr<ScenePackages> p;
  return p;
}
}  // namespace

ScenePackages& scenePackages() {
  auto& p = packagesInUse();
  if (!p) p = makePlatformScenePackages();
  return *p;
}

void setScenePackages(std::unique_ptr<ScenePackages> packages) { packagesInUse() = std::move(packages); }

}  // namespace bm
