// The character panel: a strip along the bottom of the room whose children are standing
// points, one character each. Its button slides it up (the camera goes down by the panel's
// height, so the room stays put on screen and the characters grow to play size) and back
// down (the characters shrink away and the panel hides). While open the child scrolls it
// sideways with a finger, drags characters out of it into the room, and drops them back in:
// a character carried over it makes its neighbours step aside, and one let go over it goes to
// the free point nearest to it, its hands emptied (the things it held go home).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/StaticReset.h"
#include "game/core/GameEvent.h"

namespace bm {
class Button;
class Camera;
}  // namespace bm

namespace game {

class CharacterManager;

class CharacterBarController : public bm::Behaviour {
 public:
  static inline bm::Ref<CharacterBarController> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  bool isScrollingOff = false;
  bool isCharacterPanelOpen = false;
  bool isAutoGetStandingPoints = false;
  std::vector<bm::ObjectRef> arrayOfStandingPoints;
  float CharacterScalingUpFactor = 0.7f;
  float CharacterScalingDownFactor = 0.1f;
  bool MakeScalingUpFactor_CharacterScale = false;
  bm::ObjectRef characterPanelTransform;  // the open/close button
  float ButtonYPositionWithHiddenPanel = 0;   // canvas units
  float ButtonYPositionWithShowingPanel = 0;  // canvas units
  bm::Ref<bm::SpriteRenderer> myBarRenderer;

  static void declareFields(bm::Fields<CharacterBarController>& f);
  // A room put back as it was left.
  void showKeptState();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onDestroy() override;

  void OnTouchEnded();
  void PanelButtonFunction();
  void OpenPanel();
  void ClosePanel();
  void CalculatePositionsData();
  int FindTheNearestChild_WithoutParent(const bm::SceneObject* t) const;
  // A character on one of the points, shaped as the shut panel keeps them: small, still,
  // hands away; the next opening wakes it with the others.
  void putAway(CharacterManager& c) const;

  bm::SceneObject* standingPoint(int i) const {
    return i >= 0 && static_cast<size_t>(i) < arrayOfStandingPoints.size() ? arrayOfStandingPoints[static_cast<size_t>(i)].get()
                                                                            : nullptr;
  }
  // Closed, or sliding one way or the other: touches on it are ignored.
  bool isClosedOrMoving() const { return stop; }
  bool isOpening() const { return opening_; }
  float minimumX() const { return minimum_CameraX; }
  float maximumX() const { return maximum_CameraX; }
  float height() const { return panelHeight; }

 private:
  void OnTouchBegin(bm::Vec3 screenPos);
  void OnTouchMoved();
  void ScaleUpCharacter();
  void ScaleDownCharacter();
  void SetPanelRelatedSettings();
  int FindTheNearestChildPoint(const bm::SceneObject* t) const;
  bool insidePanel(bm::Vec3 worldPoint) const;
  bm::SceneObject* occupant(size_t i) const;
  std::vector<CharacterManager*> characters() const;
  void tweenButtonY(float to);
  void closeAtOnce();
  // Makes room for a character carried over the panel.
  void makeRoom(bm::SceneObject* dragged);

  bm::Ref<bm::Button> characterPanelButton;
  bm::Ref<bm::Camera> myCamera;
  bool stop = true;
  bm::Vec3 location;
  bool onTouchMove = false;
  float panelHeight = 0;
  float originalPositionY = 0;
  float cameraInitPositionY = 0;
  float minimum_CameraX = 0, maximum_CameraX = 0;
  bm::Vec3 TouchStartingPosition;
  bm::Vec3 currentTouchPosition;
  bm::Vec3 PanelStartingPostion;
  bool isFirstTime = false;
  bool opening_ = false;
  int buttonListener_ = 0;
  EventToken downToken_ = 0, movedToken_ = 0, endedToken_ = 0;
};

}  // namespace game
