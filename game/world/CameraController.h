// Sideways panning of a room wider than the screen: dragging a finger across empty space
// moves the room with the finger, and the view never goes past the background's edges. The
// edges depend on the screen's shape, so they are worked out again whenever it changes (a
// window resized, split screen, a foldable opened) and the camera is kept inside them.
// Whatever holds the touch (an item in the hand, a locker or door being pressed, the
// character panel) raises the static `stop` so the room does not slide underneath.
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/StaticReset.h"

namespace game {

class CameraController : public bm::Behaviour {
 public:
  static inline bm::Ref<CameraController> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bool isTouchEnabled = true;
  static inline bool stop = false;
  static inline bm::ResetWithEngine stopReset{stop};
  float minimum_CameraX = 0;
  float maximum_CameraX = 0;
  bool onTouchMove = false;  // a pan is in progress

  static void declareFields(bm::Fields<CameraController>& f);

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  // Takes the background again from the room's MainScript and recomputes the limits.
  void OnSceneChange();

 private:
  void OnTouchBegin(bm::Vec3 mousePosition);
  void OnTouchMoved();
  void OnTouchEnded();
  void SetCameraRelatedSettings();
  // Recomputes the limits when the view's shape changed since they were made.
  void followViewShape();


  bm::Ref<bm::Camera> myCamera;
  bm::Vec3 TouchStartingPosition;
  bm::Vec3 currentTouchPosition;
  bm::Vec3 CameraStartingPostion;
  bm::ObjectRef bgTransform;
  // The view the limits were made for.
  int limitsWidth_ = 0, limitsHeight_ = 0;
  float limitsOrtho_ = 0;
};

}  // namespace game
