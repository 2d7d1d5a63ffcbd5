// The scripted network's answers.
#include "game/ads/ScriptedAdNetwork.h"

#include <utility>

namespace game {

// Replays the outcomes a test has queued for each ad unit: a load takes the front one, or the
// default once the queue is empty, and keeps it under its handle so that showing that handle later
// closes and rewards as scripted.
void ScriptedAdNetwork::script(const std::string& unitId, std::vector<AdOutcome> outcomes) {
  auto& q = script_[unitId];
  for (auto& o : outcomes) q.push_back(std::move(o));
}

int ScriptedAdNetwork::requestCount(const std::string& unitId) const {
  int n = 0;
  for (auto& r : requests_) n += r.request.unitId == unitId ? 1 : 0;
  return n;
}

void ScriptedAdNetwork::onInitialise(const AdNetworkSetup& setup) {
  ++initialiseCount_;
  lastSetup = setup;
  finishInitialise(initialiseOk, initialiseAfter);
}

void ScriptedAdNetwork::onLoad(AdHandle h, const AdRequest& request) {
  requests_.push_back(Logged{h, request});
  AdOutcome o = defaultOutcome;
  auto it = script_.find(request.unitId);
  if (it != script_.end() && !it->second.empty()) {
    o = std::move(it->second.front());
    it->second.pop_front();
  }
  outcomeOf_[h] = o;
  if (o.fills) loadedAfter(h, o.answerAfter);
  else failedAfter(h, o.error, o.answerAfter);
}

void ScriptedAdNetwork::onShow(AdHandle h, const AdRequest& request) {
  shown_.push_back(request.unitId);
  // The outcome is the one this handle's own load drew, even if later loads of the same unit drew
  // others; a handle with no load on record gets the default.
  const AdOutcome o = outcomeOf_.count(h) ? outcomeOf_[h] : defaultOutcome;
  openedAfter(h);
  if (request.format == AdFormat::Rewarded && o.rewards) rewardedAfter(h, o.closeAfter);
  closedAfter(h, o.closeAfter);
}

}  // namespace game
