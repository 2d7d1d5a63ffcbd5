// The pointer's route: the UI's claim on a press, and the draw-order rule for "on top".
#include "engine/input/PointerRoute.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace bm {

void PointerRoute::reportUI(bool pointerOverUI, bool buttonHeld) {
  reportFrame_ = Engine::get().time().frameCount();
  reportOver_ = pointerOverUI;
  reportHeld_ = buttonHeld;
}

void PointerRoute::onPhase(Phase p) {
  if (p != Phase::BeginFrame) return;
  // A report from an earlier frame is stale: the UI did not run (no canvas was ever made).
  const bool fresh = reportFrame_ == Engine::get().time().frameCount();
  overUI_ = fresh && reportOver_;
  buttonHeld_ = fresh && reportHeld_;
  const Input* in = Engine::get().findService<Input>();
  if (in && in->pointerDown())
    uiHasPress_ = overUI_ || buttonHeld_;  // decided once, when the press goes down
  else if (!in || (!in->pointerHeld() && !in->pointerUp()))
    uiHasPress_ = false;  // between presses
}

void PointerRoute::onSceneUnloaded() {
  overUI_ = buttonHeld_ = uiHasPress_ = false;
  reportFrame_ = UINT64_MAX;
}

namespace {
bool rankOf(const SceneObject& o, DrawRank& r) { return o.frontDrawRank(r) || o.frontDrawRankInHierarchy(r); }
}  // namespace

bool PointerRoute::drawnInFront(const SceneObject& a, const SceneObject& b) {
  DrawRank ra, rb;
  const bool da = rankOf(a, ra), db = rankOf(b, rb);
  if (da != db) return da;
  if (da && (ra < rb || rb < ra)) return rb < ra;
  return a.id() > b.id();
}

}  // namespace bm
