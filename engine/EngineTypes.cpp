// Every area's type registration, in one place (see EngineTypes.h).
#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/ui/UI.h"

namespace bm {

void registerEngineTypes() {
  // The scene area names no component, only its asset kind ("template"); "sprite" comes
  // with the Assets service itself.
  registerSceneTypes();
  registerPhysicsTypes();
  registerCameraTypes();
  registerRenderTypes();
  registerAudioTypes();
  registerAnimTypes();
  registerUiTypes();
}

}  // namespace bm
