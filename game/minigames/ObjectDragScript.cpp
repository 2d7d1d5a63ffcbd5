// A shadow-puzzle piece: grab, follow, match or glide home.
#include "game/minigames/ObjectDragScript.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/minigames/MiniGameScript.h"

namespace game {

// Carries one puzzle piece from grab to match or release. Pressing stores the gap between piece
// and finger, each drag step places the piece by that gap and asks MiniGameScript for the shadow
// that goes with the piece's name, and letting go sends it back to the position read at start. A
// match sets matched_, which shuts out later drags and releases, so a piece adds to the count
// once. While GameManager's ForUI is set, all three pointer handlers do nothing.
void ObjectDragScript::declareFields(bm::Fields<ObjectDragScript>& f) {
  f.field("tmp", &ObjectDragScript::tmp)
      .field("startPosition", &ObjectDragScript::startPosition)
      .field("forMiniGame", &ObjectDragScript::forMiniGame);
}

void ObjectDragScript::onStart() {
  forMiniGame = bm::Ref<MiniGameScript>(obj().world().findObjectOfType<MiniGameScript>());
  startPosition = obj().position();
}

bm::Vec3 ObjectDragScript::touchWorld() const {
  const bm::Vec2 p = bm::input().pointerPosition();
  const bm::Camera* cam = bm::Camera::main();
  if (!cam) return {p.x, p.y, screenPoint.z};
  return cam->screenToWorld({p.x, p.y, screenPoint.z});
}

void ObjectDragScript::setOrder(int order) {
  if (auto* sr = getComponent<bm::SpriteRenderer>()) sr->sortingOrder = order;
}

void ObjectDragScript::onPointerDown() {
  if (GameManager::Instance().ForUI) return;
  // The glide has to stop before the offset is taken, or it would go on moving the piece away from
  // the place the offset was measured at.
  glide_.kill();
  // With the piece at x 3 and the finger at 2.5 the offset is 0.5, so a finger at 4 puts the piece
  // at 4.5 and it does not jump to the fingertip.
  offset = obj().position() - touchWorld();
  setOrder(12);
  ActionDownEvent.raise();
}

void ObjectDragScript::onPointerDrag() {
  if (GameManager::Instance().ForUI || matched_) return;
  const bm::Vec3 t = touchWorld();
  obj().setPosition({t.x + offset.x, t.y + offset.y, 0});

  const char* line = nullptr;
  MiniGameScript* game = forMiniGame.get();
  bm::SceneObject* shadow = game ? game->shadowFor(obj().name(), &line) : nullptr;
  // The distance counts z as well, and the piece is at z 0: a shadow at z 0.5 would leave only
  // about 0.75 units of reach across the screen.
  if (shadow && bm::Vec3::distance(shadow->position(), obj().position()) < kMatchDistance) {
    bm::logDebug(line);
    if (auto* sr = shadow->getComponent<bm::SpriteRenderer>()) {
      tmp = sr->color;
      tmp.a = 1;
      sr->color = tmp;
      // Untinted and fully opaque: the shadow shows the whole picture.
      sr->color = bm::Color{1, 1, 1, 1};
    }
    matched_ = true;
    obj().world().destroy(&obj());
    if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->HauntedHouseTapSound);
    // The count goes up before the call because ButtonCall tests the new value: the last piece
    // turns 8 into 9.
    ++game->buttonCounter;
    game->ButtonCall();
  }
  ActionMoveEvent.raise();
}

void ObjectDragScript::onPointerUp() {
  if (GameManager::Instance().ForUI || matched_) return;
  setOrder(5);
  glide_ = bm::tweens().move(&obj(), startPosition, 0.5f);
  ActionUpEvent.raise();
}

}  // namespace game
