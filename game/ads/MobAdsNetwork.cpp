// The advertising manager: loading, reloading after close, the fallback to the secondary
// network, and the child-safety gates on what reaches the screen.
#include "game/ads/MobAdsNetwork.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdNetworks.h"
#include "game/ads/ConcentAndPolicy.h"

namespace game {

namespace {
// Decides which adverts are loaded, when they may appear and what follows when they close, using a
// primary network and a secondary one as fallback. onUpdate() pumps both networks once a frame,
// and the listeners built by the Request methods run from there. A primary full-screen advert has
// two handles: a loading one, and a slot that is filled only once the advert is ready, so a
// nonzero slot is worth asking about. Closing an advert requests its replacement. Banners instead
// follow a stored wish, checked against the scene's name.
std::string numbered(const char* a, int k, const char* b) {
  std::string s(a);
  s += std::to_string(k);
  s += b;
  return s;
}
}  // namespace

void MobAdsNetwork::declareFields(bm::Fields<MobAdsNetwork>& f) {
  f.field("PackageName", &MobAdsNetwork::PackageName)
      .field("TestMode", &MobAdsNetwork::TestMode)
      .field("SecondaryGameIdAndroid", &MobAdsNetwork::SecondaryGameIdAndroid)
      .field("SecondaryGameIdOther", &MobAdsNetwork::SecondaryGameIdOther)
      .field("RewardedPlacementId", &MobAdsNetwork::RewardedPlacementId)
      .field("InterstitialPlacementId", &MobAdsNetwork::InterstitialPlacementId)
      .field("_bannerType", &MobAdsNetwork::_bannerType)
      .field("_bannerPosition", &MobAdsNetwork::_bannerPosition)
      .field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
      .field("BannerUnitId", &MobAdsNetwork::BannerUnitId)
      .field("_customBannerPosition", &MobAdsNetwork::_customBannerPosition)
      .field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner)
      .field("CustomBannerUnitId", &MobAdsNetwork::CustomBannerUnitId)
      .field("InterstitialUnitId1", &MobAdsNetwork::InterstitialUnitId1)
      .field("InterstitialUnitId2", &MobAdsNetwork::InterstitialUnitId2)
      .field("InterstitialUnitId3", &MobAdsNetwork::InterstitialUnitId3)
      .field("RewardedUnitId", &MobAdsNetwork::RewardedUnitId)
      .field("initialized", &MobAdsNetwork::initialized)
      .field("bannerScenes", &MobAdsNetwork::bannerScenes)
      .field("interstitialScenes", &MobAdsNetwork::interstitialScenes)
      .field("customBannerScenes", &MobAdsNetwork::customBannerScenes)
      .method("InitializeAds", &MobAdsNetwork::InitializeAds)
      .method("ShowBanner", &MobAdsNetwork::ShowBanner)
      .method("HideBanner", &MobAdsNetwork::HideBanner)
      .method("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
      .method("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner)
      .method("HideCustomBanner", &MobAdsNetwork::HideCustomBanner)
      .method("RemoveBanner", &MobAdsNetwork::RemoveBanner)
      .method("ShowSecondaryInterstitial", &MobAdsNetwork::ShowSecondaryInterstitial)
      .method("ShowSecondaryRewarded", &MobAdsNetwork::ShowSecondaryRewarded)
      .method("LoadSecondaryInterstitial", &MobAdsNetwork::LoadSecondaryInterstitial)
      .method("LoadSecondaryRewarded", &MobAdsNetwork::LoadSecondaryRewarded)
      .method("RateUs", &MobAdsNetwork::RateUs);
}

// Looked up at each use rather than stored, because AdNetworks::install() can replace the network
// object.
AdNetwork& MobAdsNetwork::primary() const { return AdNetworks::primary(); }
AdNetwork& MobAdsNetwork::secondary() const { return AdNetworks::secondary(); }

void MobAdsNetwork::onCreate() {
  // Only the first manager becomes the instance. A later copy leaves the pointer alone, and the
  // same test in onUpdate() and onDestroy() keeps the copy from pumping the networks or dropping
  // the real manager's adverts.
  if (instance && instance.get() != this) {
    // A copy brought in by loading the manager's scene again: it must never start anything.
    obj().setActive(false);
    obj().world().destroy(&obj());
    return;
  }
  if (obj().parent()) bm::logWarning("MobAdsNetwork: not a top-level object, so it cannot outlive its scene");
  else obj().world().keepAcrossLoads(&obj());
  instance = this;
}

// Starts without waiting for a consent answer; until a yes is stored, makeRequest() asks for
// non-personalised adverts. The consent panel may call InitializeAds() too, and the repeat does no
// harm.
void MobAdsNetwork::onStart() { InitializeAds(); }

void MobAdsNetwork::onUpdate() {
  if (instance.get() != this) return;
  // The one place the networks' news reaches the game: this step, on the main thread.
  AdNetworks::deliver(bm::gameTime().unscaledDeltaTime());
  const std::string scene = bm::scenes().activeSceneName();
  // Which banners are allowed depends on the scene, so a change of name applies the stored wishes
  // again: a banner hidden in one scene can return in the next without a new call to ShowBanner().
  if (scene != lastScene_) {
    lastScene_ = scene;
    applyBannerVisibility();
  }
}

void MobAdsNetwork::onDestroy() {
  if (instance.get() != this) return;
  // The networks outlive the manager, so its adverts have to be dropped here. Unused handles are
  // 0, which no advert ever has, and destroy() ignores them.
  for (AdHandle h : {interstitial1, interstitial2, interstitial3, bannerView, customBannerView, rewardedAd,
                     loadingInterstitial_[0], loadingInterstitial_[1], loadingInterstitial_[2], loadingRewarded_})
    primary().destroy(h);
  secondary().destroy(secondaryInterstitial_);
  secondary().destroy(secondaryRewarded_);
}

// Consent is read afresh for each request, so a changed answer affects the next load and not
// adverts already loaded. The child-safety fields are left to AdNetwork::load(), which sets them
// itself.
AdRequest MobAdsNetwork::makeRequest(AdFormat format, const std::string& unit) const {
  AdRequest r;
  r.format = format;
  r.unitId = unit;
  r.nonPersonalised = !ConcentAndPolicy::PersonalisedAdsAllowed();
  return r;
}

// The scene's name must match an entry exactly; an empty list allows the banner nowhere.
bool MobAdsNetwork::bannerAllowedHere() const {
  const std::string scene = bm::scenes().activeSceneName();
  return std::find(bannerScenes.begin(), bannerScenes.end(), scene) != bannerScenes.end();
}

bool MobAdsNetwork::customBannerAllowedHere() const {
  const std::string scene = bm::scenes().activeSceneName();
  return std::find(customBannerScenes.begin(), customBannerScenes.end(), scene) != customBannerScenes.end();
}

bool MobAdsNetwork::interstitialAllowedHere() const {
  const std::string scene = bm::scenes().activeSceneName();
  return std::find(interstitialScenes.begin(), interstitialScenes.end(), scene) != interstitialScenes.end();
}

AdHandle MobAdsNetwork::interstitialSlot(int k) const {
  return k == 1 ? interstitial1 : k == 2 ? interstitial2 : k == 3 ? interstitial3 : 0;
}

// ---- start-up ----

void MobAdsNetwork::InitializeAds() {
  // This flag is set by startUp(), not here, so a second call can arrive while the primary is
  // still starting. AdNetwork::initialise() ignores that one.
  if (initialized) return;
  // The answers go to whichever manager is alive when they come (the networks outlive it).
  if (primary().isInitialised()) {
    // The network may have been started for an earlier manager. No start-up callback would come
    // then, so the requests are made directly.
    startUp();
  } else {
    // The result is not looked at: the adverts are requested whether or not the primary started,
    // and each load reports its own outcome.
    primary().initialise(AdNetworkSetup{}, [](bool) {
      if (auto* m = Instance()) m->startUp();
    });
  }
  _gameId = SecondaryGameIdAndroid;
  if (!secondary().isInitialised() && !secondary().isInitialising() && secondary().isSupported()) {
    secondary().initialise(AdNetworkSetup{_gameId, TestMode}, [](bool ok) {
      auto* m = Instance();
      if (!m) return;
      if (ok) m->OnSecondaryInitializationComplete();
      else m->OnSecondaryInitializationFailed("the network did not start");
    });
  }
}

void MobAdsNetwork::startUp() {
  // Reached both directly and from the start-up callback; the flag lets only the first arrival
  // make the requests.
  if (initialized) return;
  initialized = true;
  RequestBanner();
  RequestCustomBanner();
  RequestInterstitial(1);
  RequestInterstitial(2);
  RequestInterstitial(3);
  RequestRewarded();
}

// ---- banners ----

void MobAdsNetwork::RequestBanner() {
  // Destroying the old banner also discards its queued news, so its loaded callback cannot act on
  // the new handle.
  if (bannerView) primary().destroy(bannerView);
  AdRequest r = makeRequest(AdFormat::Banner, BannerUnitId);
  r.size = _bannerType == AdSizes::SmartBanner ? AdBannerSize::Adaptive : AdBannerSize::Standard;
  r.position = _bannerPosition;
  // The listener may run after this manager is gone, so it holds a Ref and tests get() each time
  // instead of capturing this.
  bm::Ref<MobAdsNetwork> self(this);
  AdListener l;
  l.loaded = [self] {
    auto* m = self.get();
    if (!m) return;
    // The wish is read when the load finishes, not when it was requested, so a HideBanner() made
    // in between is respected. ShowBanner() on the other branch checks the scene again.
    if (m->statusOfBanner == BannerStatus::Hide) m->primary().hide(m->bannerView);
    else m->ShowBanner();
  };
  l.failed = [](const std::string& e) { bm::logDebug("Banner failed to load an ad with error : " + e); };
  bannerView = primary().load(r, std::move(l));
}

void MobAdsNetwork::RequestCustomBanner() {
  if (customBannerView) primary().destroy(customBannerView);
  AdRequest r = makeRequest(AdFormat::MediumRectangle, CustomBannerUnitId);
  // The size is fixed for this format, while the plain banner chooses between standard and
  // adaptive.
  r.size = AdBannerSize::MediumRectangle;
  r.position = _customBannerPosition;
  bm::Ref<MobAdsNetwork> self(this);
  AdListener l;
  l.loaded = [self] {
    auto* m = self.get();
    if (!m) return;
    if (m->statusOfCustomBanner == BannerStatus::Hide) m->primary().hide(m->customBannerView);
    else m->ShowCustomBanner();
    m->isCustomBannerLoaded = true;
  };
  l.failed = [](const std::string& e) { bm::logDebug("Custom banner failed to load an ad with error : " + e); };
  customBannerView = primary().load(r, std::move(l));
}

// Shown only where the game wants it and the scene may have one; the wish itself
// (`statusOfBanner`) is never changed here.
void MobAdsNetwork::applyBannerVisibility() {
  const bool here = bannerAllowedHere();
  if (bannerView) {
    if (here && statusOfBanner == BannerStatus::Show) primary().show(bannerView);
    else primary().hide(bannerView);
  }
  if (customBannerView) {
    if (customBannerAllowedHere() && statusOfCustomBanner == BannerStatus::Show) primary().show(customBannerView);
    else primary().hide(customBannerView);
  }
}

void MobAdsNetwork::ShowBanner() {
  // The wish is stored even if this scene allows no banner. applyBannerVisibility() then shows it
  // on entering a scene that does.
  statusOfBanner = BannerStatus::Show;
  if (!bannerView) {
    // There is nothing to show yet. The loaded callback sees the wish set above and calls this
    // method again, by then with a handle.
    RequestBanner();
    return;
  }
  if (bannerAllowedHere()) {
    primary().show(bannerView);
  } else {
    primary().hide(bannerView);
    bm::logDebug("MobAdsNetwork: no banner in \"" + bm::scenes().activeSceneName() + "\"");
  }
}

void MobAdsNetwork::HideBanner() {
  // The advert stays loaded, so a later ShowBanner() can bring it back without a new request.
  statusOfBanner = BannerStatus::Hide;
  if (bannerView) primary().hide(bannerView);
}

void MobAdsNetwork::ShowCustomBanner() {
  statusOfCustomBanner = BannerStatus::Show;
  if (!customBannerView) {
    RequestCustomBanner();
    return;
  }
  if (customBannerAllowedHere()) primary().show(customBannerView);
  else primary().hide(customBannerView);
}

void MobAdsNetwork::HideCustomBanner() {
  statusOfCustomBanner = BannerStatus::Hide;
  if (customBannerView) primary().hide(customBannerView);
}

void MobAdsNetwork::RemoveBanner() {
  try {
    primary().destroy(bannerView);
    // A zero handle makes the next ShowBanner() request a new banner. The wish in statusOfBanner
    // is not changed here.
    bannerView = 0;
  } catch (const std::exception& e) {
    bm::logError(std::string("RemoveBanner: ") + e.what());
  }
}

// ---- interstitials ----

void MobAdsNetwork::RequestInterstitial(int k) {
  // The range matters because k - 1 indexes an array of three: k = 1 uses entry 0 and k = 3 uses
  // entry 2.
  if (k < 1 || k > 3) return;
  // References, so that the assignments below write to the manager's own members.
  AdHandle& slot = k == 1 ? interstitial1 : k == 2 ? interstitial2 : interstitial3;
  AdHandle& loading = loadingInterstitial_[k - 1];
  if (slot) primary().destroy(slot);
  slot = 0;
  // A load still on its way is dropped with its queued news; otherwise its loaded callback could
  // read the new handle below and mark that advert ready too early.
  if (loading) primary().destroy(loading);
  const std::string& unit = k == 1 ? InterstitialUnitId1 : k == 2 ? InterstitialUnitId2 : InterstitialUnitId3;
  bm::Ref<MobAdsNetwork> self(this);
  AdListener l;
  l.loaded = [self, k] {
    // The handle is read from the member when the news arrives. It cannot be captured, because
    // load() returns it only after taking the listener.
    if (auto* m = self.get()) m->onSlotLoaded(k, m->loadingInterstitial_[k - 1]);
  };
  l.failed = [self, k](const std::string& e) {
    auto* m = self.get();
    if (!m) return;
    bm::logDebug(numbered("interstitial ad", k, " failed to load an ad with error : ") + e);
    // An advert may be destroyed from its own callback because AdNetwork runs a copy of the
    // listener's function. No new load starts here, so a network that keeps failing is not asked
    // again in a loop.
    m->primary().destroy(m->loadingInterstitial_[k - 1]);
    m->loadingInterstitial_[k - 1] = 0;
  };
  l.closed = [self, k] {
    auto* m = self.get();
    if (!m) return;
    if (k == 1) m->HandleOnAdClosed1();
    else if (k == 2) m->HandleOnAdClosed2();
    else m->HandleOnAdClosed3();
  };
  // load() never calls the listener before returning; news waits for deliver(). So this member is
  // set by the time a callback reads it.
  loading = primary().load(makeRequest(AdFormat::Interstitial, unit), std::move(l));
}

void MobAdsNetwork::onSlotLoaded(int k, AdHandle h) {
  bm::logDebug(numbered("Interstitial ad", k, " loaded with response : ") + primary().name());
  AdHandle& slot = k == 1 ? interstitial1 : k == 2 ? interstitial2 : interstitial3;
  // The handle moves from loading to slot, so one advert is never held in both. The slot is empty
  // at this point because RequestInterstitial() cleared it.
  slot = h;
  loadingInterstitial_[k - 1] = 0;
}

void MobAdsNetwork::HandleOnAdClosed1() {
  bm::logDebug("Interstitial ad1 full screen content closed.");
  // The closed advert is used up but still fills its slot; the request destroys it and loads a
  // fresh one for the same slot.
  RequestInterstitial(1);
}
void MobAdsNetwork::HandleOnAdClosed2() {
  bm::logDebug("Interstitial ad2 full screen content closed.");
  RequestInterstitial(2);
}
void MobAdsNetwork::HandleOnAdClosed3() {
  bm::logDebug("Interstitial ad3 full screen content closed.");
  RequestInterstitial(3);
}

// Tries in order: the scene must allow it, nothing full-screen of ours may be open, then the first
// ready primary slot, then the secondary network.
void MobAdsNetwork::ShowInterstitial() {
  try {
    if (!interstitialAllowedHere()) {
      // Only the loading screens' advert passes may open one: never over play.
      bm::logDebug("MobAdsNetwork: no interstitial in \"" + bm::scenes().activeSceneName() + "\"");
      return;
    }
    // One full-screen advert at a time: a second request while one is open opens nothing.
    for (AdHandle open : {interstitial1, interstitial2, interstitial3, rewardedAd})
      if (open && primary().isVisible(open)) return;
    for (AdHandle open : {secondaryInterstitial_, secondaryRewarded_})
      if (open && secondary().isVisible(open)) return;
    // The lowest ready slot wins. With slot 1 still loading (0) and slots 2 and 3 ready, slot 2
    // opens and slot 3 is kept for a later call.
    for (AdHandle slot : {interstitial1, interstitial2, interstitial3}) {
      if (slot && primary().canShow(slot)) {
        primary().show(slot);
        return;
      }
    }
    if (secondary().isInitialised()) ShowSecondaryInterstitial();
    else LoadSecondaryInterstitial();
    // Reached only when no primary slot could be shown. Each call replaces whatever its slot
    // holds, including a load still under way.
    RequestInterstitial(1);
    RequestInterstitial(2);
    RequestInterstitial(3);
  } catch (const std::exception& e) {
    bm::logError(std::string("ShowInterstitial: ") + e.what());
  }
}

// Only asks and changes nothing: no load is started when the answer is false. The scene is not
// tested here, so in a scene outside interstitialScenes ShowInterstitial() still opens nothing
// after a true.
bool MobAdsNetwork::InterstitialReady() const {
  // The same order and tests as ShowInterstitial, which opens what this finds.
  for (AdHandle open : {interstitial1, interstitial2, interstitial3, rewardedAd})
    if (open && primary().isVisible(open)) return false;
  for (AdHandle open : {secondaryInterstitial_, secondaryRewarded_})
    if (open && secondary().isVisible(open)) return false;
  for (AdHandle slot : {interstitial1, interstitial2, interstitial3})
    if (slot && primary().canShow(slot)) return true;
  return secondary().isInitialised() && secondaryInterstitial_ && secondary().canShow(secondaryInterstitial_);
}

// ---- rewarded ----

void MobAdsNetwork::RequestRewarded() {
  if (rewardedAd) primary().destroy(rewardedAd);
  // Cleared now and filled again only when the new advert has loaded, so between the two the slot
  // reads as empty.
  rewardedAd = 0;
  // The advert just destroyed can no longer be shown: a request now must fall through to the
  // secondary network or the fail callback instead of waiting for nothing.
  isRewardedAdLoaded = false;
  if (loadingRewarded_) primary().destroy(loadingRewarded_);
  bm::Ref<MobAdsNetwork> self(this);
  AdListener l;
  l.loaded = [self] {
    auto* m = self.get();
    if (!m) return;
    bm::logDebug("Rewarded ad loaded with response : " + m->primary().name());
    // Handle and flag change together, so ShowRewardedAd() never sees the flag set without an
    // advert in the slot.
    m->rewardedAd = m->loadingRewarded_;
    m->loadingRewarded_ = 0;
    m->isRewardedAdLoaded = true;
  };
  l.failed = [self](const std::string& e) {
    auto* m = self.get();
    if (!m) return;
    bm::logDebug("Rewarded ad failed to load an ad with error : " + e);
    m->primary().destroy(m->loadingRewarded_);
    m->loadingRewarded_ = 0;
    m->isRewardedAdLoaded = false;
  };
  l.rewarded = [self] {
    auto* m = self.get();
    // The network reports the reward in either case; rewardPays_, set by whichever
    // ShowRewardedAd() opened the advert, decides whether the success action runs.
    if (m && m->rewardPays_) m->HandleUserEarnedReward();
  };
  l.closed = [self] {
    if (auto* m = self.get()) m->HandleRewardedAdClosed();
  };
  loadingRewarded_ = primary().load(makeRequest(AdFormat::Rewarded, RewardedUnitId), std::move(l));
}

void MobAdsNetwork::HandleRewardedAdClosed() {
  // Also clears isRewardedAdLoaded, so a request made before the replacement arrives goes to the
  // secondary network or the fail callback.
  RequestRewarded();
  bm::logDebug("Rewarded ad full screen content closed.");
}

void MobAdsNetwork::HandleUserEarnedReward() {
  if (successAction) successAction();
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad() {
  if (failAction) failAction();
}

void MobAdsNetwork::HandleOnAdFailedToLoad() {
  if (failAction) failAction();
}

// The primary advert is used if loaded, then the secondary network if it has started; with
// neither, the fail callback runs at once. Either callback may be empty. They are stored because
// the reward arrives in a later delivery.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (isRewardedAdLoaded) {
    // The loaded flag stays set while the advert is open, until its close requests a new one.
    // canShow() is false by then, so a second call does not open it twice.
    if (rewardedAd && primary().canShow(rewardedAd)) {
      rewardPays_ = true;
      primary().show(rewardedAd);
    }
    return;
  }
  if (secondary().isInitialised()) {
    // No reward callback is attached on this network; OnSecondaryShowComplete() runs the success
    // action when the advert closes.
    if (secondaryRewarded_) secondary().show(secondaryRewarded_);
    else OnSecondaryShowFailure(RewardedPlacementId, "not loaded");
    return;
  }
  if (failAction) failAction();
  // Loads an advert for the next try; the present caller has already had its answer.
  RequestRewarded();
}

void MobAdsNetwork::ShowRewardedAd() {
  if (rewardedAd && primary().canShow(rewardedAd)) {
    // This overload takes no callbacks. Clearing the flag keeps an earlier caller's stored success
    // action from being run for this showing.
    rewardPays_ = false;
    primary().show(rewardedAd);
  } else {
    RequestRewarded();
  }
}

// Goes through the full choice again, so a loaded primary advert is taken first. The parameters
// are passed by value, which copies the stored actions before they are assigned back to the same
// members.
void MobAdsNetwork::ShowSecondaryRewarded() { ShowRewardedAd(successAction, failAction); }

// ---- the secondary network ----

void MobAdsNetwork::ShowSecondaryInterstitial() {
  try {
    if (!secondary().isInitialised()) return;
    // A nonzero slot may still be loading. show() then reports through showFailed at a later
    // delivery, which ends in the same handler as the empty slot's direct call.
    if (secondaryInterstitial_) secondary().show(secondaryInterstitial_);
    else OnSecondaryShowFailure(InterstitialPlacementId, "not loaded");
  } catch (const std::exception& e) {
    bm::logError(std::string("ShowSecondaryInterstitial: ") + e.what());
  }
}

// Unlike the primary's pairs there is one handle per placement, stored as soon as the load begins,
// so only canShow() tells whether the advert is ready. The slot is a reference so that the new
// handle reaches the caller's member.
void MobAdsNetwork::secondaryListen(AdHandle& slot, const std::string& placementId, AdFormat format) {
  if (slot) secondary().destroy(slot);
  bm::Ref<MobAdsNetwork> self(this);
  const std::string p = placementId;
  AdListener l;
  l.loaded = [self, p] {
    if (auto* m = self.get()) m->OnSecondaryAdLoaded(p);
  };
  l.failed = [self, p](const std::string& e) {
    if (auto* m = self.get()) m->OnSecondaryFailedToLoad(p, e);
  };
  l.showFailed = [self, p](const std::string& e) {
    if (auto* m = self.get()) m->OnSecondaryShowFailure(p, e);
  };
  l.opened = [self, p] {
    if (auto* m = self.get()) m->OnSecondaryShowStart(p);
  };
  l.closed = [self, p] {
    if (auto* m = self.get()) m->OnSecondaryShowComplete(p);
  };
  slot = secondary().load(makeRequest(format, placementId), std::move(l));
}

void MobAdsNetwork::LoadSecondaryInterstitial() {
  secondaryListen(secondaryInterstitial_, InterstitialPlacementId, AdFormat::Interstitial);
}

void MobAdsNetwork::LoadSecondaryRewarded() {
  secondaryListen(secondaryRewarded_, RewardedPlacementId, AdFormat::Rewarded);
}

void MobAdsNetwork::OnSecondaryInitializationComplete() {
  bm::logDebug("Secondary network initialization complete.");
  // The secondary's adverts are first requested here, once the network has reported a successful
  // start.
  LoadSecondaryInterstitial();
  LoadSecondaryRewarded();
}

void MobAdsNetwork::OnSecondaryInitializationFailed(const std::string& error) {
  bm::logDebug("Secondary network initialization failed: " + error);
}

void MobAdsNetwork::OnSecondaryAdLoaded(const std::string& placementId) {
  bm::logDebug("Secondary ad loaded: " + placementId);
}

void MobAdsNetwork::OnSecondaryFailedToLoad(const std::string& placementId, const std::string& error) {
  bm::logDebug("Secondary ad failed to load: " + placementId + " - " + error);
}

void MobAdsNetwork::OnSecondaryShowFailure(const std::string& placementId, const std::string& error) {
  bm::logDebug("Secondary ad show failure: " + placementId + " - " + error);
}

void MobAdsNetwork::OnSecondaryShowStart(const std::string& placementId) {
  bm::logDebug("Secondary ad show start: " + placementId);
}

void MobAdsNetwork::OnSecondaryShowClick(const std::string& placementId) {
  bm::logDebug("Secondary ad show click: " + placementId);
}

void MobAdsNetwork::OnSecondaryShowComplete(const std::string& placementId) {
  bm::logDebug("Secondary ad show complete: " + placementId);
  // Whatever way the show ended, a rewarded placement pays: a child is never punished for
  // closing an advert early.
  if (placementId == InterstitialPlacementId) LoadSecondaryInterstitial();
  if (placementId == RewardedPlacementId) {
    // Paid before the reload. The action is kept afterwards, because ShowSecondaryRewarded()
    // passes the stored pair on again.
    if (successAction) successAction();
    // The closed advert's handle still fills the slot; secondaryListen() destroys it before
    // loading the next.
    LoadSecondaryRewarded();
  }
}

// ---- leaving the game ----

void MobAdsNetwork::RateUs() {
  const std::string address = "market://details?id=" + PackageName;
  // The address is only handed to askParentToOpen and never opened from here, so with no handler
  // set the button does nothing but log.
  if (askParentToOpen) askParentToOpen(address);
  else bm::logDebug("RateUs: no parental gate here, the store page stays closed");
}

}  // namespace game
