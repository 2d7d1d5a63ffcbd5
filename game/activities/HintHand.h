// The room's friendly hint: after a while with nothing tried, a pointing hand shows one thing
// to try. When the child has not touched the screen for `idleSeconds`, or has touched only
// empty places for `emptySeconds`, the hand floats to the next step of an activity already
// begun (the seeds after a patch was dug, the shovel to cover them, the can for sown and
// covered seeds, the lighter for laid wood), otherwise to one thing in view that the child
// has not picked up yet, the one nearest the middle of the view.
//
// The hand is the room kit's object "Hint". It never gets in the way: it has no collider,
// it fades at the first touch and does not come back while a finger is down, something is
// carried or moving to its place, the camera is held, or a pop-up holds the input. A room
// hints at most once every `everySeconds`. It only watches: nothing it does changes a room.
// Time is the game's (a paused game does not count towards a hint).
#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/GameEvent.h"

namespace bm {
class SpriteRenderer;
}

namespace game {

class Interactable;

class HintHand : public bm::Behaviour {
 public:
  bm::Ref<bm::SpriteRenderer> hand;
  float idleSeconds = 8;
  float emptySeconds = 15;
  float everySeconds = 60;
  float showSeconds = 4;
  bm::Vec3 pointOffset{0.55f, -0.7f, 0};  // where the hand rests from the thing it points at

  static void declareFields(bm::Fields<HintHand>& f);

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  bool isShowing() const { return showing_; }
  // What the hand points at now (or last pointed at).
  bm::SceneObject* pointedAt() const { return target_.get(); }
  // The thing a hint would show now, or nullptr.
  bm::SceneObject* chooseTarget() const;

 private:
  void show(bm::SceneObject* target);
  void fadeAway(float seconds);
  void touchedAt(bm::Vec3 screen);
  bm::SceneObject* nextStep() const;
  bool busy() const;

  std::vector<std::pair<bm::Ref<Interactable>, EventToken>> items_;
  std::vector<const bm::SceneObject*> tried_;
  EventToken downToken_ = 0;
  double lastTouch_ = 0, lastProgress_ = 0, lastHint_ = -1e9, shownAt_ = 0;
  bool showing_ = false;
  bool fingerWasDown_ = false;
  bm::ObjectRef target_;
};

}  // namespace game
