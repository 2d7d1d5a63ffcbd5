// One piece of the shadow puzzle, added to it by the puzzle at scene start: it follows the
// finger from where it was grabbed, is taken the moment it comes within 0.9 units of its own
// shadow (which lights up into the full picture), and glides home when let go anywhere else;
// caught again on its way home, it stops there and follows the finger.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvent.h"

namespace game {

class MiniGameScript;

class ObjectDragScript : public bm::Behaviour {
 public:
  bm::Color tmp;
  bm::Vec3 startPosition;
  bm::Ref<MiniGameScript> forMiniGame;

  GameEvent<> ActionDownEvent;
  GameEvent<> ActionMoveEvent;
  GameEvent<> ActionUpEvent;

  static constexpr float kMatchDistance = 0.9f;

  static void declareFields(bm::Fields<ObjectDragScript>& f);

  void onStart() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  bm::Vec3 touchWorld() const;
  void setOrder(int order);

  bm::Vec3 screenPoint;
  bm::Vec3 offset;
  bool matched_ = false;
  // The glide home: a piece caught again on its way is the finger's, not the glide's.
  bm::TweenHandle glide_;
};

}  // namespace game
