// What the advertising manager needs of an advertising network, and nothing more: start it,
// load an advert for a unit, ask whether it can be shown, show, hide and destroy it, and hear
// back (loaded, failed, opened, closed, rewarded).
//
// Two rules shape this file:
// - Every request is made for a child. load() stamps the child-safety flags on the request
//   itself (child-directed, under the age of consent, the lowest content rating), so no
//   implementation and no caller can forget them; only "personalised or not" comes from the
//   caller, and it can only ever make a request more private.
// - Nothing calls back in the middle of a call. Implementations queue what happens; the
//   queue is handed out by deliver(), which the manager calls once a frame from its own
//   per-frame step (phase 5 of the frame), on the main thread. An advert destroyed before
//   its news is handed out never hears of it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/StaticReset.h"

namespace game {

// 0 is "no advert". Handles are never reused within a run, across networks too.
using AdHandle = int;

enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded };

// The network's standard banner size or its full-width adaptive size.
enum class AdBannerSize { Standard, Adaptive, MediumRectangle };

// Where a banner stands on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Content ratings, from the one for everyone upwards. Ours is always the first.
enum class AdContentRating { General, ParentalGuidance, Teen, Mature };

const char* adFormatName(AdFormat f);
const char* adContentRatingName(AdContentRating r);

struct AdRequest {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;  // an advert unit, or a placement of a network that has placements
  AdBannerSize size = AdBannerSize::Standard;
  AdPosition position = AdPosition::Top;
  // ---- who the advert is for; load() sets the first three whatever they held ----
  bool childDirected = true;
  bool underAgeOfConsent = true;
  AdContentRating maxContentRating = AdContentRating::General;
  bool nonPersonalised = true;
};

// What happens to one advert. Any of these may be empty.
struct AdListener {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;      // to load
  std::function<void(const std::string& error)> showFailed;  // shown while not ready
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> rewarded;
};

struct AdNetworkSetup {
  std::string gameId;     // for networks that know the game by an identifier
  bool testMode = false;  // ask for test adverts
};

class AdNetwork {
 public:
  explicit AdNetwork(std::string name);
  virtual ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  const std::string& name() const { return name_; }

  // ---- start-up ----
  // `done` is handed out by deliver() once the network has an answer.
  void initialise(const AdNetworkSetup& setup, std::function<void(bool ok)> done);
  bool isInitialised() const { return initialised_; }
  bool isInitialising() const { return initialising_; }
  virtual bool isSupported() const { return true; }

  // ---- adverts ----
  // A new advert for the request (made child-safe here); its outcome comes to the listener.
  AdHandle load(AdRequest request, AdListener listener);
  // Loaded, not destroyed, and not already shown (a full-screen advert shows once).
  bool canShow(AdHandle h) const;
  // Full-screen adverts: shown if they can be, otherwise a "failed" follows. Banners: shown.
  void show(AdHandle h);
  void hide(AdHandle h);  // banners
  void destroy(AdHandle h);
  bool exists(AdHandle h) const { return adverts_.count(h) != 0; }
  // A banner loaded and shown (not hidden), or a full-screen advert open now.
  bool isVisible(AdHandle h) const;
  // A full-screen advert (interstitial or rewarded) is open now: it holds the screen.
  bool fullScreenOpen() const;
  const AdRequest* requestOf(AdHandle h) const;

  // ---- the main thread's side ----
  // Moves the network's clock on (real seconds) and hands out everything that is due and was
  // queued before this call; what the handed-out callbacks cause waits for the next call.
  void deliver(float realSeconds);
  double clock() const { return clock_; }

 protected:
  // ---- what an implementation writes ----
  virtual void onInitialise(const AdNetworkSetup& setup) = 0;  // must end in finishInitialise
  virtual void onLoad(AdHandle h, const AdRequest& request) = 0;  // must end in loadedAfter/failedAfter
  // A full-screen advert that can be shown is now shown: open it, and later close it
  // (closedAfter), with rewardedAfter first for a rewarded advert that was watched.
  virtual void onShow(AdHandle h, const AdRequest& request) = 0;
  // A banner's look changed: it is on screen exactly while it is loaded and shown.
  virtual void onBannerVisible(AdHandle /*h*/, const AdRequest& /*request*/, bool /*onScreen*/) {}
  virtual void onDestroy(AdHandle /*h*/) {}
  virtual void onClock(double /*now*/) {}

  void finishInitialise(bool ok, float afterSeconds = 0);
  void loadedAfter(AdHandle h, float seconds = 0);
  void failedAfter(AdHandle h, std::string error, float seconds = 0);
  void openedAfter(AdHandle h, float seconds = 0);
  void rewardedAfter(AdHandle h, float seconds = 0);
  void closedAfter(AdHandle h, float seconds = 0);
  // Anything else the implementation wants done on the main thread at a later delivery.
  void later(AdHandle h, float seconds, std::function<void()> fn);

 private:
  enum class State { Loading, Ready, Failed, Showing, Used };
  struct Advert {
    AdRequest request;
    AdListener listener;
    State state = State::Loading;
    bool bannerVisible = false;
  };
  struct Pending {
    double due;
    uint64_t seq;
    AdHandle handle;  // 0: the network itself
    std::function<void()> fn;
  };
  Advert* find(AdHandle h);

  std::string name_;
  std::map<AdHandle, Advert> adverts_;
  std::vector<Pending> pending_;
  std::function<void(bool)> initDone_;
  // One count for every network, so a handle never names an advert of another network.
  static inline AdHandle nextHandle_ = 1;
  static inline bm::ResetWithEngine nextHandleReset_{nextHandle_, AdHandle{1}};
  uint64_t nextSeq_ = 1;
  double clock_ = 0;
  bool initialised_ = false;
  bool initialising_ = false;
};

}  // namespace game
