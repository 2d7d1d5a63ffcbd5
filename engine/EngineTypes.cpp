// Every area's type registration, in one place (see EngineTypes.h).
#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
// TODO(integration): include and call these once their areas are in:
// #include "engine/physics/Physics.h"
// #include "engine/render/Renderer.h"
// #include "engine/ui/UI.h"

namespace bm {

void registerEngineTypes() {
  // The scene area names no component; its asset kinds ("sprite", "template") come with
  // the Assets service itself.
  // registerPhysicsTypes();  // TODO(integration)
  registerCameraTypes();
  // registerRenderTypes();   // TODO(integration)
  registerAudioTypes();
  registerAnimTypes();
  // registerUiTypes();       // TODO(integration)
}

}  // namespace bm
