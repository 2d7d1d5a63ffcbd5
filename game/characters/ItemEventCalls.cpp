// The item's events, listened to while the behaviour is enabled, and the authored calls run.
#include "game/characters/ItemEventCalls.h"

#include "engine/core/SceneObject.h"
#include "game/world/PlacingObjectData.h"

namespace game {

void ItemEventCalls::declareFields(bm::Fields<ItemEventCalls>& f) {
  f.field("onPicked", &ItemEventCalls::onPicked)
      .field("placedIn", &ItemEventCalls::placedIn)
      .field("onPlaced", &ItemEventCalls::onPlaced)
      .field("onReset", &ItemEventCalls::onReset);
}

void ItemEventCalls::onEnable() {
  item_ = getComponent<Interactable>();
  if (auto* it = item_.get()) pickedToken_ = it->OnTouchDown.subscribe([this] { run(onPicked); });
  for (auto& area : placedIn) {
    auto* P = area.get();
    if (!P) continue;
    // An area tells which point took something; only this item's own landing counts.
    EventToken t = P->OnObjectPlaced.subscribe([this](bm::SceneObject* point) {
      if (point && point->childCount() > 0 && point->child(0) == object()) run(onPlaced);
    });
    placedTokens_.emplace_back(area, t);
  }
}

void ItemEventCalls::onDisable() {
  if (auto* it = item_.get()) it->OnTouchDown.unsubscribe(pickedToken_);
  for (auto& [area, t] : placedTokens_)
    if (auto* P = area.get()) P->OnObjectPlaced.unsubscribe(t);
  placedTokens_.clear();
  pickedToken_ = 0;
}

void ItemEventCalls::resetWithItem() {
  if (onReset.empty()) return;
  // The reset is still restoring the item when it calls here (its collider comes back on
  // last), so the calls run once it is done: in the next frame.
  bm::startRoutine(this, resetCallsLater());
}

bm::Routine ItemEventCalls::resetCallsLater() {
  co_await bm::nextFrame();
  run(onReset);
}

void ItemEventCalls::run(const std::vector<bm::ButtonCall>& calls) {
  const std::string me = "ItemEventCalls \"" + obj().path() + "\"";
  const auto copy = calls;  // a call may change this behaviour's lists
  auto self = weakSelf();
  for (const bm::ButtonCall& c : copy) {
    if (self.expired()) return;
    bm::runCall(c, me);
  }
}

}  // namespace game
