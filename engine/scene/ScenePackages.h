// Where a scene's pictures and sounds come from before its file is read. On a desktop or a
// phone they are all installed with the game; in a browser each room's come in a package of
// their own, fetched when first wanted (or quietly beforehand), and a scene whose package is
// not in yet must wait for it: a scene missing a picture or a clip refuses to load.
#pragma once
#include <memory>
#include <string>

namespace bm {

enum class PackageState { Ready, Fetching, Failed };

class ScenePackages {
 public:
  virtual ~ScenePackages() = default;
  // Asks for everything `scene` needs; Ready once it is all in. Fetching starts it if it has
  // not started; after a failure it stays Failed until retry().
  virtual PackageState want(const std::string& scene) = 0;
  // A scene is waiting for its package (true) or no longer (false): a screen can say so.
  virtual void waiting(const std::string& scene, bool on) { (void)scene, (void)on; }
  // Fetches a failed package again.
  virtual void retry(const std::string& scene) { (void)scene; }
};

// The platform's (a browser's packages, or everything always here).
ScenePackages& scenePackages();
// Tests put a fake in; nullptr goes back to the platform's.
void setScenePackages(std::unique_ptr<ScenePackages> packages);
// The platform's own, made on first use (engine/platform).
std::unique_ptr<ScenePackages> makePlatformScenePackages();

}  // namespace bm
