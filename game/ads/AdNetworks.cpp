// The run's two advertising networks.
#include "game/ads/AdNetworks.h"

#include "engine/core/StaticReset.h"

#include "game/ads/DemoAdNetwork.h"
#include "game/ads/NoAdNetwork.h"

namespace game {

namespace {
// Holds the primary and secondary networks for the whole program and swaps them as a pair. Both
// pointers start with a NoAdNetwork and install() replaces null with one, so the accessors
// dereference without a check. use() and reset() both go through install().
struct Pair {
  std::unique_ptr<AdNetwork> primary = std::make_unique<NoAdNetwork>("none");
  std::unique_ptr<AdNetwork> secondary = std::make_unique<NoAdNetwork>("none (secondary)");
};
Pair& networks() {
  static Pair p;
  return p;
}
}  // namespace

// An unknown text leaves out untouched. The comma expression assigns first and then returns true.
bool parseAdNetworkKind(const std::string& text, AdNetworkKind& out) {
  if (text == "none") return out = AdNetworkKind::None, true;
  if (text == "demo") return out = AdNetworkKind::Demo, true;
  return false;
}

void AdNetworks::use(AdNetworkKind kind) {
  if (kind == AdNetworkKind::Demo)
    install(std::make_unique<DemoAdNetwork>("demo", DemoAdNetwork::Look::Primary),
            std::make_unique<DemoAdNetwork>("demo (secondary)", DemoAdNetwork::Look::Secondary));
  else
    install(std::make_unique<NoAdNetwork>("none"), std::make_unique<NoAdNetwork>("none (secondary)"));
}

// Assigning destroys the old network with its adverts and queued news, so a reference taken
// earlier from primary() or secondary() must not be kept across this call.
void AdNetworks::install(std::unique_ptr<AdNetwork> primary, std::unique_ptr<AdNetwork> secondary) {
  networks().primary = primary ? std::move(primary) : std::make_unique<NoAdNetwork>("none");
  networks().secondary = secondary ? std::move(secondary) : std::make_unique<NoAdNetwork>("none (secondary)");
}

AdNetwork& AdNetworks::primary() { return *networks().primary; }
AdNetwork& AdNetworks::secondary() { return *networks().secondary; }

bool AdNetworks::fullScreenOpen() { return primary().fullScreenOpen() || secondary().fullScreenOpen(); }

void AdNetworks::deliver(float realSeconds) {
  // The primary goes first, so undelayed work its callbacks queue on the secondary is handed out
  // in the same call.
  primary().deliver(realSeconds);
  secondary().deliver(realSeconds);
}

void AdNetworks::reset() { use(AdNetworkKind::None); }
static bm::ResetWithEngine networksReset{&AdNetworks::reset};

}  // namespace game
