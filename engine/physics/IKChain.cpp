// Cyclic coordinate descent in the xy plane: each pass turns every joint, nearest the tip
// first, so the tip points at the target as seen from that joint.
#include "engine/physics/IKChain.h"

#include <cmath>
#include <vector>

#include "engine/core/Fields.h"

namespace bm {

void IKChain::declareFields(Fields<IKChain>& f) {
  f.field("target", &IKChain::target).field("chainLength", &IKChain::chainLength).field("iterations", &IKChain::iterations);
}

namespace {
// The object the chain hangs from (its base): what moves the whole chain when it moves.
SceneObject* chainTop(SceneObject* tip, int length) {
  SceneObject* top = tip;
  for (int i = 0; i < length && top->parent(); ++i) top = top->parent();
  return top;
}
}  // namespace

void IKChain::onLateUpdate() {
  SceneObject* t = target.get();
  if (!t || chainLength <= 0) return;
  SceneObject* top = chainTop(object(), chainLength);
  const Vec3 targetPos = t->position();
  // The top joint's own version changes as we turn it; its position and its parent's
  // transform do not.
  const Vec3 topPos = top->position();
  const uint64_t baseVersion = top->parent() ? top->parent()->transformVersion() : 0;
  if (haveLast_ && targetPos == lastTarget_ && topPos == lastTop_ && baseVersion == lastBaseVersion_) return;
  solve();
  haveLast_ = true;
  lastTarget_ = targetPos;
  lastTop_ = top->position();
  lastBaseVersion_ = top->parent() ? top->parent()->transformVersion() : 0;
}

float IKChain::solve() {
  SceneObject* t = target.get();
  SceneObject* tip = object();
  if (!t || !tip) return 0;
  std::vector<SceneObject*> joints;
  for (SceneObject* p = tip->parent(); p && static_cast<int>(joints.size()) < chainLength; p = p->parent())
    joints.push_back(p);
  const Vec2 goal = t->position().xy();
  auto remaining = [&] { return (tip->position().xy() - goal).length(); };
  for (int it = 0; it < iterations && remaining() > tolerance; ++it) {
    for (SceneObject* j : joints) {
      const Vec2 jp = j->position().xy();
      const Vec2 toTip = tip->position().xy() - jp, toGoal = goal - jp;
      if (toTip.length() < 1e-6f || toGoal.length() < 1e-6f) continue;
      float turn = std::atan2(toTip.x * toGoal.y - toTip.y * toGoal.x, toTip.x * toGoal.x + toTip.y * toGoal.y);
      // A parent mirrored by a negative scale turns its children the other way round.
      if (SceneObject* p = j->parent()) {
        const Vec3 s = p->lossyScale();
        if (s.x * s.y < 0) turn = -turn;
      }
      j->setRotation(Quat::euler(0, 0, turn * kRadToDeg) * j->rotation());
      if (remaining() <= tolerance) break;
    }
  }
  return remaining();
}

}  // namespace bm
