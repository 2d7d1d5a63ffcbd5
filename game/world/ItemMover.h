// The room's dragging controller. On a press it picks the topmost draggable item under the
// finger and lifts it onto the drag layer; while the finger moves it carries the item inside
// the room's limits (scaled for depth); when the finger lifts it waits a moment and hands the
// item to its drop rule. Its statics are the game-wide record of the hand: what is held, and
// the drag lock that refuses a new pick until the last dropped item has come to rest.
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/StaticReset.h"
#include "engine/routine/Routine.h"
#include "game/core/GameEvent.h"

namespace game {

class ItemMover : public bm::Behaviour {
 public:
  static inline bm::Ref<ItemMover> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bm::ObjectRef leftStop;   // its x: the leftmost x a dragged item may take
  bm::ObjectRef rightStop;  // its x: the rightmost
  // Layers searched when picking; the room's items live on "InteractableObject".
  bm::LayerMask interactableLayer{1u << 8};
  bool isScalingEffectUse = true;
  float TopYLimit = 0;
  float BottomYLimit = -2;
  float minScaling = 0.4f;
  float maxScaling = 1;

  static inline bm::ObjectRef selectedItem;  // the item in the finger
  static inline bm::ResetWithEngine selectedItemReset{selectedItem};
  static inline bm::Vec3 previousPosition;  // its world position when it was picked
  static inline bm::ResetWithEngine previousPositionReset{previousPosition};
  static inline bool stop = false;  // the drag lock
  static inline bm::ResetWithEngine stopReset{stop};

  static void declareFields(bm::Fields<ItemMover>& f);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onDestroy() override;

  // The pick, at a screen position in pixels (also used to start dragging an item handed out
  // by a dispenser).
  void OnTouchBegin(bm::Vec3 mosPos);
  // Depth scale: the lower an item stands, the bigger it is drawn.
  void ChangeMyScaleAccordingToWorld(bm::SceneObject* objectToScale);

 private:
  void OnTouchMoved();
  void OnTouchEnded();
  bm::Routine drop();
  bm::Camera* camera();

  bm::Ref<bm::Camera> myCamera;
  bm::Vec3 location;
  bm::Vec3 offset;
  bm::Vec3 curScreenPoint;
  bm::Vec3 curPosition;
  float screenMaxHeight = 0;
  EventToken downToken_ = 0, movedToken_ = 0, endedToken_ = 0;
  // The item this hand picked and has not let go yet; the handle empties if it is destroyed.
  bm::ObjectRef picked_;
  bool holding_ = false;
  // The finger that carried the item has lifted and the drop is due: the item is no longer
  // carried, so a finger that comes down meanwhile (its press refused while the hand is still
  // busy) does not drag it along under itself.
  bool letGo_ = false;
};

}  // namespace game
