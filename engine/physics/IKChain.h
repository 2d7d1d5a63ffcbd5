// A two-dimensional inverse-kinematics chain: turns the parents of its object (the tip)
// about z so the tip reaches toward a target, by cyclic coordinate descent. It re-solves
// in onLateUpdate whenever the target or the chain's base has moved.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace bm {

template <class T>
class Fields;

class IKChain : public Behaviour {
 public:
  ObjectRef target;
  int chainLength = 2;  // how many parents above this object turn
  int iterations = 10;  // passes over the chain per solve
  float tolerance = 0.001f;  // close enough, in world units

  static void declareFields(Fields<IKChain>& f);
  void onLateUpdate() override;

  // Solves now, whether or not anything moved. Returns the tip's remaining distance.
  float solve();

 private:
  bool haveLast_ = false;
  Vec3 lastTarget_;
  Vec3 lastTop_;
  uint64_t lastBaseVersion_ = 0;
};

}  // namespace bm
