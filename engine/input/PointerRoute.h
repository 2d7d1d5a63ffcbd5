// Where a press of the primary pointer goes: the one place that decides, for each press,
// whether the UI has it, and the one rule for what is "on top" in the world. Everything that
// reads the pointer asks here rather than deciding for itself (docs/input-route.md):
//
//   1. The UI. In Phase::BeginFrame the UI service lays out, presses its button and reports
//      here whether the pointer is over a UI element and whether a button is held. A press
//      that went down on the UI is the UI's until the finger lifts: the world hears nothing
//      of it (no press notifications on colliders, no touch broadcast, no pan, no dispatch).
//   2. The world, in its three ways: press notifications on the topmost collider under the
//      press (Physics, Phase::Physics), the touch broadcast (MainScript), and behaviours that
//      poll the pointer (the camera pan, the action dispatcher). Each asks uiHasPress() and
//      picks "topmost" with drawnInFront().
//   3. Whoever takes what nobody took: the camera pan, unless a holder raised its lock.
//
// "On top" is the renderer's draw order (DrawRank: sorting layer, order, creation), so a
// press lands on what the child sees in front.
#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

namespace bm {

class SceneObject;

class PointerRoute : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::PointerRoute;

  // The press the pointer is in (down this frame or earlier, or lifted this frame) went down
  // on the UI. False between presses.
  bool uiHasPress() const { return uiHasPress_; }
  // This frame, as the UI reported it (both false without a UI).
  bool pointerOverUI() const { return overUI_; }
  bool uiButtonHeld() const { return buttonHeld_; }

  // The UI service's report for this frame (Phase::BeginFrame, before this service's turn).
  void reportUI(bool pointerOverUI, bool buttonHeld);

  // The one rule for "on top": `a` is drawn in front of `b`. An object ranks by the
  // frontmost of its own drawn components; one that draws nothing itself by what is drawn
  // below it; one that draws nothing at all is behind everything drawn. Ties go to the newer
  // object, as the renderer draws the later created in front.
  static bool drawnInFront(const SceneObject& a, const SceneObject& b);

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  uint64_t reportFrame_ = UINT64_MAX;
  bool reportOver_ = false, reportHeld_ = false;
  bool overUI_ = false, buttonHeld_ = false;
  bool uiHasPress_ = false;
};

inline PointerRoute& pointerRoute() { return Engine::get().service<PointerRoute>(); }

}  // namespace bm
