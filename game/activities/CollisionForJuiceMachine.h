// The trigger area at the jug's spout: a glass under it starts the stream, is filled step by
// step while it stays, and stops the stream when it is full, when the jug runs dry or when
// it leaves.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class JucierMachine;

class CollisionForJuiceMachine : public bm::Behaviour {
 public:
  bm::Ref<JucierMachine> JM;

  static void declareFields(bm::Fields<CollisionForJuiceMachine>& f);
  void onTriggerEnter(bm::Collider& other) override;
  void onTriggerStay(bm::Collider& other) override;
  void onTriggerExit(bm::Collider& other) override;
};

}  // namespace game
