// The browser's scene packages: the page (packaging/web/pre.js, Module.bmPackages) fetches
// and mounts each room's package and says how it stands. Without it (the game linked for
// node reads the real files) every scene is ready.
#include "engine/scene/ScenePackages.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// 0 ready, 1 fetching, 2 failed.
EM_JS(int, bm_web_package_want, (const char* scene), {
  var p = typeof Module === "object" && Module.bmPackages;
  return p ? p.want(UTF8ToString(scene)) : 0;
});
EM_JS(void, bm_web_package_waiting, (const char* scene, int on), {
  var p = typeof Module === "object" && Module.bmPackages;
  if (p) p.waiting(UTF8ToString(scene), !!on);
});
EM_JS(void, bm_web_package_retry, (const char* scene), {
  var p = typeof Module === "object" && Module.bmPackages;
  if (p) p.retry(UTF8ToString(scene));
});

namespace bm {
namespace {
class WebPackages : public ScenePackages {
 public:
  PackageState want(const std::string& scene) override {
    switch (bm_web_package_want(scene.c_str())) {
      case 0: return PackageState::Ready;
      case 1: return PackageState::Fetching;
      default: return PackageState::Failed;
    }
  }
  void waiting(const std::string& scene, bool on) override { bm_web_package_waiting(scene.c_str(), on ? 1 : 0); }
  void retry(const std::string& scene) override { bm_web_package_retry(scene.c_str()); }
};
}  // namespace

std::unique_ptr<ScenePackages> makePlatformScenePackages() { return std::make_unique<WebPackages>(); }
}  // namespace bm
#endif

#if defined(__EMSCRIPTEN__)
#include "engine/scene/SceneManager.h"

// The page's buttons when a room's package cannot be fetched: try again, or stay.
extern "C" EMSCRIPTEN_KEEPALIVE void bm_web_package_try_again() { bm::scenes().retryWaiting(); }
extern "C" EMSCRIPTEN_KEEPALIVE void bm_web_package_give_up() { bm::scenes().giveUpWaiting(); }
#endif
