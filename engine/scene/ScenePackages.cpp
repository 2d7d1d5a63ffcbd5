// The scene packages in use: the platform's, or a test's.
#include "engine/scene/ScenePackages.h"

namespace bm {
namespace {
std::unique_ptr<ScenePackages>& current() {
  static std::unique_ptr<ScenePackages> p;
  return p;
}
}  // namespace

ScenePackages& scenePackages() {
  auto& p = current();
  if (!p) p = makePlatformScenePackages();
  return *p;
}

void setScenePackages(std::unique_ptr<ScenePackages> packages) { current() = std::move(packages); }

}  // namespace bm
