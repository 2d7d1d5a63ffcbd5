// The room's touch broadcaster: every frame it looks at the first touch and turns it into the
// three touch events that the dragging controller, the character panel, lockers, curtains and
// doors listen to. It also publishes the room's background and its ground ordering start.
//
// The events are static: their subscriber lists belong to the program and outlive scenes, so
// every subscriber leaves when it is disabled and joins again when enabled.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/StaticReset.h"
#include "game/core/GameEvent.h"

namespace game {

class MainScript : public bm::Behaviour {
 public:
  static inline bm::Ref<MainScript> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bool multiTouch = false;
  bm::ObjectRef bgTransform;  // must carry a sprite
  int minimumSortingOrderForScene = 0;

  // A touch began outside any UI element: screen position in pixels, z = 0.
  static inline GameEvent<bm::Vec3> OnMouseDown;
  static inline bm::ResetWithEngine OnMouseDownReset{OnMouseDown};
  // The first touch moved / ended. They carry nothing: read the pointer position.
  static inline GameEvent<> OnMouseMoved;
  static inline bm::ResetWithEngine OnMouseMovedReset{OnMouseMoved};
  static inline GameEvent<> OnMouseEnded;
  static inline bm::ResetWithEngine OnMouseEndedReset{OnMouseEnded};

  // Half the background's height in world units (the vertical reach of a dragged item).
  static inline float maxHeightFromCenter = 0;
  static inline bm::ResetWithEngine maxHeightFromCenterReset{maxHeightFromCenter};

  static void declareFields(bm::Fields<MainScript>& f);

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  bool isTouchEnabled = true;
};

}  // namespace game
