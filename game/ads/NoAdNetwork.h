// The network of a machine without one: it starts, answers every request with a failure at
// once, as an SDK does offline, and never shows anything.
#pragma once
#include <string>
#include <utility>

#include "game/ads/AdNetwork.h"

namespace game {

class NoAdNetwork : public AdNetwork {
 public:
  explicit NoAdNetwork(std::string name) : AdNetwork(std::move(name)) {}

 protected:
  void onInitialise(const AdNetworkSetup&) override { finishInitialise(false); }
  void onLoad(AdHandle h, const AdRequest&) override { failedAfter(h, "no advertising network on this device"); }
  void onShow(AdHandle h, const AdRequest&) override { closedAfter(h); }
};

}  // namespace game
