// Authored calls on an item's events, as a button has its click calls: what the scene wants to
// happen when this item is picked up, when it lands on a point of one of the listed areas, and
// when it is sent home. A pair that comes apart in the characters' hands is wired with these
// (its halves are handed out when the pair lands in a hand, and come home when it is picked up
// again or reset), and so can anything else a room wants to answer an item's moves.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "game/core/GameEvent.h"
#include "game/world/Interactable.h"

namespace game {

class PlacingObjectData;

class ItemEventCalls : public bm::Behaviour, public ResetsWithItem {
 public:
  std::vector<bm::ButtonCall> onPicked;
  // Only landings in these areas count for onPlaced (a tray set down on the table is just put
  // away; in a character's hand it is handed out).
  std::vector<bm::Ref<PlacingObjectData>> placedIn;
  std::vector<bm::ButtonCall> onPlaced;
  std::vector<bm::ButtonCall> onReset;

  static void declareFields(bm::Fields<ItemEventCalls>& f);
  void onEnable() override;
  void onDisable() override;
  void resetWithItem() override;

 private:
  void run(const std::vector<bm::ButtonCall>& calls);
  bm::Routine resetCallsLater();
  bm::Ref<Interactable> item_;
  EventToken pickedToken_ = 0;
  std::vector<std::pair<bm::Ref<PlacingObjectData>, EventToken>> placedTokens_;
};

}  // namespace game
