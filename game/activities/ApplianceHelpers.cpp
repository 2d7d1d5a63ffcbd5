// The shared helpers of the appliances.
#include "game/activities/ApplianceHelpers.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/activities/MudDigging.h"
#include "game/core/SoundManager.h"

namespace game {

bool pointerWorldPoint(bm::Vec3& out) {
  bm::Camera* cam = bm::Camera::main();
  // out is left untouched here, so callers must check the result before using it.
  if (!cam) return false;
  const bm::Vec2 p = bm::input().pointerPosition();
  out = cam->screenToWorld({p.x, p.y, 0});
  out.z = 0;
  return true;
}

bool insideBounds(const bm::Collider* c, bm::Vec3 p) { return c && c->bounds().contains2D(p.xy()); }

float layerHeight(const bm::SpriteRenderer* sr) { return sr ? sr->size.y : 0.0f; }

void setLayerHeight(bm::SpriteRenderer* sr, float h) {
  if (!sr) return;
  sr->size.y = h > 0 ? h : 0;
  // A height such as 0.0003 is stored but not drawn. setEnabled is called only when the visibility
  // really changes, so a layer resized step by step isn't switched on again each time.
  const bool show = h > 0.0005f;
  if (sr->enabled() != show) sr->setEnabled(show);
}

void rotateZShort(bm::SceneObject* o, float z, float seconds) {
  if (!o) return;
  // Example: an object tilted by -89 reads 271 here. For z = 0 the difference is -271, so the
  // target becomes 360 and the turn is +89 degrees.
  float from = o->eulerAngles().z;  // [0, 360)
  float to = z;
  while (to - from > 180) to -= 360;
  while (to - from < -180) to += 360;
  // The tween reads the start again when it starts, in [0, 360); keep the target near it.
  if (to < 0 && from > 180) to += 360;
  // x and y go to 0 as well, so a tilt about those axes is not kept.
  bm::tweens().rotate(o, {0, 0, to}, seconds);
}

bm::SceneObject* firstChild(const bm::SceneObject* slot) {
  return slot && slot->childCount() > 0 ? slot->child(0) : nullptr;
}

MudDigging* patchHolding(bm::SceneObject& tool) {
  bm::SceneObject* top = tool.root();
  return top && top->compareTag("MudArea") ? top->getComponent<MudDigging>() : nullptr;
}

}  // namespace game
