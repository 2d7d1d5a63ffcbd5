// Our own demonstration adverts for the desktop (`--ads demo`), so the whole advert flow can
// be seen and tried: a banner strip, a medium box and a full-screen card with a clear
// "Advert" label whose close button appears after five seconds. They are drawn in the
// house style from our own templates, advertise nothing real and link nowhere.
//
// While a card is open the game's time stands still, as a phone's game does under a
// full-screen advert, and the card's canvas takes every touch; closing it (its button, or the
// back key once the button is there) gives the time back.
#pragma once
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "game/ads/AdNetwork.h"

namespace game {

class DemoAdNetwork : public AdNetwork {
 public:
  enum class Look { Primary, Secondary };
  DemoAdNetwork(std::string name, Look look) : AdNetwork(std::move(name)), look_(look) {}
  ~DemoAdNetwork() override;

  static constexpr float kLoadSeconds = 0.5f;
  static constexpr float kCloseButtonAfter = 5.0f;
  // Paths inside a card, for scripts and tests.
  static constexpr const char* kCloseButton = "Card/Close";
  static constexpr const char* kTimer = "Card/Timer";

  // The card of an open full-screen advert, or nullptr.
  bm::SceneObject* openCard() const;

 protected:
  void onInitialise(const AdNetworkSetup& setup) override;
  void onLoad(AdHandle h, const AdRequest& request) override;
  void onShow(AdHandle h, const AdRequest& request) override;
  void onBannerVisible(AdHandle h, const AdRequest& request, bool onScreen) override;
  void onDestroy(AdHandle h) override;
  void onClock(double now) override;

 private:
  void closeCard(AdHandle h);
  void dropObject(AdHandle h);
  Look look_;
  std::map<AdHandle, bm::ObjectRef> shown_;
  AdHandle cardHandle_ = 0;
  double cardOpenedAt_ = 0;
  float savedTimeScale_ = 1;
};

}  // namespace game
