// A network for tests: the test says how each request goes (fills or fails with a code, at
// once or after a delay; once shown, closes after some seconds, with or without the reward)
// and reads back every request it was sent, child-safety flags included.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/ads/AdNetwork.h"

namespace game {

struct AdOutcome {
  bool fills = true;
  std::string error = "no fill";  // when it does not fill
  float answerAfter = 0;          // seconds before the load answers (0: the next delivery)
  float closeAfter = 0;           // seconds a shown full-screen advert stays open
  bool rewards = true;            // a rewarded advert is watched to the end before it closes
};

class ScriptedAdNetwork : public AdNetwork {
 public:
  explicit ScriptedAdNetwork(std::string name) : AdNetwork(std::move(name)) {}

  // ---- the script ----
  bool initialiseOk = true;
  float initialiseAfter = 0;
  bool supported = true;
  // Requests for this unit take these outcomes in turn, then the default.
  void script(const std::string& unitId, std::vector<AdOutcome> outcomes);
  AdOutcome defaultOutcome;

  // ---- what happened ----
  struct Logged {
    AdHandle handle;
    AdRequest request;
  };
  const std::vector<Logged>& requests() const { return requests_; }
  int requestCount(const std::string& unitId) const;
  // Units of the full-screen adverts shown, in order.
  const std::vector<std::string>& shown() const { return shown_; }
  int initialiseCount() const { return initialiseCount_; }
  AdNetworkSetup lastSetup;

  bool isSupported() const override { return supported; }

 protected:
  void onInitialise(const AdNetworkSetup& setup) override;
  void onLoad(AdHandle h, const AdRequest& request) override;
  void onShow(AdHandle h, const AdRequest& request) override;

 private:
  std::map<std::string, std::deque<AdOutcome>> script_;
  std::map<AdHandle, AdOutcome> outcomeOf_;
  std::vector<Logged> requests_;
  std::vector<std::string> shown_;
  int initialiseCount_ = 0;
};

}  // namespace game
