// Every area's type registration, in one place (see EngineTypes.h).
#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
// TODO(integration): include and call this once the physics area is in:
// #include "engine/physics/Physics.h"

namespace bm {

void registerEngineTypes() {
  // The scene area names no component; its asset kinds ("sprite", "template") come with
  // the Assets service itself.
  // registerPhysicsTypes();  // TODO(integration)
  registerCameraTypes();
  registerRenderTypes();
  registerAudioTypes();
  registerAnimTypes();
  registerUiTypes();
}

}  // namespace bm
