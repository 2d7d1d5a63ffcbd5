// Which advertising networks this run talks to. The desktop has no real network: by default
// every request fails at once (as a phone's does offline) and the game plays on; `--ads demo`
// puts our own demonstration adverts on the screen; tests install scripted networks.
#pragma once
#include <memory>
#include <string>

#include "game/ads/AdNetwork.h"

namespace game {

enum class AdNetworkKind { None, Demo };

// "none" or "demo"; false for anything else.
bool parseAdNetworkKind(const std::string& text, AdNetworkKind& out);

class AdNetworks {
 public:
  // Fresh networks of that kind, as the primary and the secondary.
  static void use(AdNetworkKind kind);
  static void install(std::unique_ptr<AdNetwork> primary, std::unique_ptr<AdNetwork> secondary);
  static AdNetwork& primary();
  static AdNetwork& secondary();
  // A full-screen advert of either network is open.
  static bool fullScreenOpen();
  // Both networks move their clocks on and hand out what is due (the manager's frame step).
  static void deliver(float realSeconds);
  // Back to no network (a fresh program).
  static void reset();
};

}  // namespace game
