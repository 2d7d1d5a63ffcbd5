// The game-wide advertising manager: one object that survives every scene change and keeps a
// banner, a second banner, three interstitial slots and a rewarded advert loaded from the
// primary network, falling back to the secondary network's placements when the primary has
// nothing ready. The scene flow only asks it to show or hide the banner and to show an
// interstitial; loading, reloading after an advert closes and the fallback happen in here.
//
// For young children, beyond what callers ask:
// - every request is child-directed, under the age of consent, of the lowest content rating,
//   and non-personalised unless a parent said yes on the consent panel (AdNetwork.h);
// - `statusOfBanner` is what the game wants; a banner is actually on screen only in the
//   scenes of `bannerScenes` (the menus and the loading screens), never over a room; the
//   second banner, a box as big as a menu's buttons, only in `customBannerScenes` (none);
// - an interstitial is shown only in the scenes of `interstitialScenes` (the loading
//   screens), never at start-up and never in the middle of play;
// - RateUs leaves the game only through the parental gate (`askParentToOpen`).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/StaticReset.h"
#include "game/ads/AdNetwork.h"

namespace game {

enum class AdSizes { Banner = 0, SmartBanner = 1 };
enum class BannerStatus { Show = 0, Hide = 1 };

}  // namespace game

namespace bm {
template <>
struct EnumNames<game::AdSizes> {
  static constexpr const char* names[] = {"Banner", "SmartBanner"};
};
template <>
struct EnumNames<game::BannerStatus> {
  static constexpr const char* names[] = {"Show", "Hide"};
};
template <>
struct EnumNames<game::AdPosition> {
  static constexpr const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
};
}  // namespace bm

namespace game {

class MobAdsNetwork : public bm::Behaviour {
 public:
  static inline std::function<void(const std::string&)> OnRewardCompleted;  // declared; nothing calls it
  static inline bm::ResetWithEngine OnRewardCompletedReset{OnRewardCompleted};
  static inline bm::Ref<MobAdsNetwork> instance;
  static inline bm::ResetWithEngine instanceReset{instance};
  // The surviving manager, or nullptr (scenes that run without one, tests).
  static MobAdsNetwork* Instance() { return instance.get(); }

  // ---- authored settings ----
  std::string PackageName;
  bool TestMode = false;
  std::string SecondaryGameIdAndroid;
  std::string SecondaryGameIdOther;  // another platform's; not used
  std::string RewardedPlacementId = "Rewarded_Android";
  std::string InterstitialPlacementId = "Interstitial_Android";
  AdSizes _bannerType = AdSizes::Banner;
  AdPosition _bannerPosition = AdPosition::Top;
  BannerStatus statusOfBanner = BannerStatus::Show;
  std::string BannerUnitId = "test-banner";
  AdPosition _customBannerPosition = AdPosition::Top;
  BannerStatus statusOfCustomBanner = BannerStatus::Show;
  std::string CustomBannerUnitId = "test-banner";
  std::string InterstitialUnitId1 = "test-interstitial";
  std::string InterstitialUnitId2 = "test-interstitial";
  std::string InterstitialUnitId3 = "test-interstitial";
  std::string RewardedUnitId = "test-rewarded";
  bool initialized = false;
  // Where a banner may stand and where an interstitial may open: the menus and the loading
  // screens. Every other scene (the rooms, the mini-games) gets none.
  std::vector<std::string> bannerScenes{"Title", "Loading", "MainMenu", "LoadingMenu"};
  std::vector<std::string> interstitialScenes{"Loading", "LoadingMenu"};
  // The second banner is a big box that would cover a menu's buttons: nowhere unless a
  // build lists a scene with room for it.
  std::vector<std::string> customBannerScenes;

  std::function<void()> successAction;
  std::function<void()> failAction;

  // The parental gate: RateUs hands it the store address and opens nothing itself. Set by
  // whoever owns the gate; while empty, RateUs only logs.
  static inline std::function<void(const std::string& address)> askParentToOpen;
  static inline bm::ResetWithEngine askParentToOpenReset{askParentToOpen};

  static void declareFields(bm::Fields<MobAdsNetwork>& f);
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  // ---- what the game calls ----
  void InitializeAds();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  // Whether ShowInterstitial, asked at a loading screen now, would open a full-screen advert:
  // one is loaded and can be shown (a primary slot, else the secondary's placement) and none
  // is open already. The loading screens wait for an advert only when this holds.
  bool InterstitialReady() const;

  // ---- offered ----
  void ShowCustomBanner();
  void HideCustomBanner();
  void RemoveBanner();
  void ShowRewardedAd();
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void ShowSecondaryInterstitial();
  void ShowSecondaryRewarded();
  void LoadSecondaryInterstitial();
  void LoadSecondaryRewarded();
  void RateUs();

  // ---- the primary network's events ----
  void HandleOnAdClosed1();
  void HandleOnAdClosed2();
  void HandleOnAdClosed3();
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward();
  void HandleRewardedAdFailedToLoad();
  void HandleOnAdFailedToLoad();

  // ---- the secondary network's listener ----
  void OnSecondaryInitializationComplete();
  void OnSecondaryInitializationFailed(const std::string& error);
  void OnSecondaryAdLoaded(const std::string& placementId);
  void OnSecondaryFailedToLoad(const std::string& placementId, const std::string& error);
  void OnSecondaryShowFailure(const std::string& placementId, const std::string& error);
  void OnSecondaryShowStart(const std::string& placementId);
  void OnSecondaryShowClick(const std::string& placementId);
  void OnSecondaryShowComplete(const std::string& placementId);

  // ---- read by tests and the debug overlay ----
  AdHandle interstitialSlot(int k) const;  // 1..3; 0 when empty
  AdHandle bannerHandle() const { return bannerView; }
  AdHandle customBannerHandle() const { return customBannerView; }
  AdHandle rewardedHandle() const { return rewardedAd; }
  bool rewardedLoaded() const { return isRewardedAdLoaded; }
  bool customBannerLoaded() const { return isCustomBannerLoaded; }
  // The current scene may show a banner / an interstitial.
  bool bannerAllowedHere() const;
  bool customBannerAllowedHere() const;
  bool interstitialAllowedHere() const;

 private:
  AdNetwork& primary() const;
  AdNetwork& secondary() const;
  AdRequest makeRequest(AdFormat format, const std::string& unit) const;
  void startUp();
  void RequestBanner();
  void RequestCustomBanner();
  void RequestInterstitial(int k);
  void RequestRewarded();
  void applyBannerVisibility();
  void onSlotLoaded(int k, AdHandle h);
  void secondaryListen(AdHandle& slot, const std::string& placementId, AdFormat format);

  AdHandle interstitial1 = 0, interstitial2 = 0, interstitial3 = 0;
  AdHandle bannerView = 0;
  AdHandle customBannerView = 0;
  AdHandle rewardedAd = 0;
  // Loads under way: a slot holds an advert only once its load succeeded, but a second request
  // must still cancel the first so its late answer cannot land in the slot.
  AdHandle loadingInterstitial_[3] = {0, 0, 0};
  AdHandle loadingRewarded_ = 0;
  AdHandle secondaryInterstitial_ = 0;
  AdHandle secondaryRewarded_ = 0;
  std::string _gameId;
  bool isCustomBannerLoaded = false;
  bool isRewardedAdLoaded = false;
  bool rewardPays_ = false;  // the advert being shown was asked for with a reward callback
  std::string lastScene_;
};

}  // namespace game
