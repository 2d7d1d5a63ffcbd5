// The touch broadcast of a room.
#include "game/core/MainScript.h"

#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/PointerRoute.h"

namespace game {

void MainScript::declareFields(bm::Fields<MainScript>& f) {
  f.field("multiTouch", &MainScript::multiTouch)
      .field("bgTransform", &MainScript::bgTransform)
      .field("minimumSortingOrderForScene", &MainScript::minimumSortingOrderForScene);
}

void MainScript::onCreate() {
  instance = this;
  isTouchEnabled = true;
  // A room without a background sprite keeps the last room's value rather than failing.
  if (bgTransform)
    if (auto* sr = bgTransform->getComponent<bm::SpriteRenderer>()) maxHeightFromCenter = sr->bounds().extents.y;
}

void MainScript::onStart() { bm::input().setMultiTouchEnabled(multiTouch); }

void MainScript::onUpdate() {
  if (!isTouchEnabled) return;
  auto& in = bm::input();
  if (in.touchCount() == 0) return;
  const bm::Touch t = in.touch(0);  // further fingers are ignored
  switch (t.phase) {
    case bm::TouchPhase::Began:
      // Over a UI element or with a button held: the press is the UI's.
      if (bm::pointerRoute().uiHasPress()) return;
      OnMouseDown.raise(bm::Vec3(t.position.x, t.position.y, 0));
      break;
    case bm::TouchPhase::Moved:
      OnMouseMoved.raise();
      break;
    case bm::TouchPhase::Ended:
      OnMouseEnded.raise();
      break;
    case bm::TouchPhase::Stationary:
    case bm::TouchPhase::Canceled:
      break;
  }
}

}  // namespace game
