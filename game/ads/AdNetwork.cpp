// The advert bookkeeping every network shares: handles, the child-safe stamp on each request,
// and the queue that hands news out on the main thread.
#include "game/ads/AdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace game {

// Keeps each advert as a map entry with a request, a listener and a state, and drives it from
// Loading through Ready and Showing to Used, or to Failed. Calls such as load() and show() run the
// implementation's hooks at once, but results come back through the ...After methods, which put
// closures in one queue. deliver() moves the clock on and runs the closures that are due. Each
// closure looks its advert up again by handle, because the advert may be gone by then.
const char* adFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::MediumRectangle: return "medium rectangle";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

const char* adContentRatingName(AdContentRating r) {
  switch (r) {
    case AdContentRating::General: return "G";
    case AdContentRating::ParentalGuidance: return "PG";
    case AdContentRating::Teen: return "T";
    case AdContentRating::Mature: return "MA";
  }
  return "?";
}

AdNetwork::AdNetwork(std::string name) : name_(std::move(name)) {}
AdNetwork::~AdNetwork() = default;

// A call while a start is running, or after one succeeded, is ignored and its callback dropped.
// After a failed start both flags are false, so a new attempt is accepted.
void AdNetwork::initialise(const AdNetworkSetup& setup, std::function<void(bool ok)> done) {
  if (initialised_ || initialising_) return;
  initialising_ = true;
  initDone_ = std::move(done);
  onInitialise(setup);
}

void AdNetwork::finishInitialise(bool ok, float afterSeconds) {
  // Queued under handle 0, which belongs to the network itself, so deliver() runs it without
  // looking for an advert.
  later(0, afterSeconds, [this, ok] {
    initialising_ = false;
    initialised_ = ok;
    // Taken out of the member before it runs, so a callback that calls initialise() again can
    // store a new one without overwriting the function being executed.
    auto done = std::move(initDone_);
    initDone_ = nullptr;
    if (done) done(ok);
  });
}

AdHandle AdNetwork::load(AdRequest request, AdListener listener) {
  // The game is for young children: whatever the caller built, the network is told so.
  request.childDirected = true;
  request.underAgeOfConsent = true;
  request.maxContentRating = AdContentRating::General;
  const AdHandle h = nextHandle_++;
  Advert& a = adverts_[h];
  a.request = std::move(request);
  a.listener = std::move(listener);
  // The stored request is passed on, since the parameter has been moved from. The entry is already
  // in the map, so the hook can queue an outcome for h.
  onLoad(h, a.request);
  return h;
}

AdNetwork::Advert* AdNetwork::find(AdHandle h) {
  auto it = adverts_.find(h);
  return it == adverts_.end() ? nullptr : &it->second;
}

bool AdNetwork::canShow(AdHandle h) const {
  auto it = adverts_.find(h);
  return it != adverts_.end() && it->second.state == State::Ready;
}

bool AdNetwork::isVisible(AdHandle h) const {
  auto it = adverts_.find(h);
  if (it == adverts_.end()) return false;
  // A banner needs both the wish to show it and a finished load; a full-screen advert counts from
  // show() until its close is delivered.
  return (it->second.bannerVisible && it->second.state == State::Ready) || it->second.state == State::Showing;
}

bool AdNetwork::fullScreenOpen() const {
  for (auto& [h, a] : adverts_)
    if (a.state == State::Showing) return true;
  return false;
}

const AdRequest* AdNetwork::requestOf(AdHandle h) const {
  auto it = adverts_.find(h);
  return it == adverts_.end() ? nullptr : &it->second.request;
}

void AdNetwork::show(AdHandle h) {
  Advert* a = find(h);
  if (!a) return;
  const bool banner = a->request.format == AdFormat::Banner || a->request.format == AdFormat::MediumRectangle;
  if (banner) {
    // For a banner, showing is a wish that is remembered. If the load is still running,
    // loadedAfter() puts the banner on screen later.
    if (!a->bannerVisible) {
      a->bannerVisible = true;
      if (a->state == State::Ready) onBannerVisible(h, a->request, true);
    }
    return;
  }
  if (a->state != State::Ready) {
    later(h, 0, [this, h] {
      Advert* b = find(h);
      if (!b) return;
      auto fn = b->listener.showFailed;
      if (fn) fn("not ready to show");
    });
    return;
  }
  // Set before the hook, because the opened, rewarded and closed news is passed on only while the
  // state is Showing.
  a->state = State::Showing;
  onShow(h, a->request);
}

void AdNetwork::hide(AdHandle h) {
  Advert* a = find(h);
  if (!a || !a->bannerVisible) return;
  a->bannerVisible = false;
  if (a->state == State::Ready) onBannerVisible(h, a->request, false);
}

void AdNetwork::destroy(AdHandle h) {
  Advert* a = find(h);
  if (!a) return;
  // The hooks come before the erase because they are given the request stored inside the entry.
  if (a->bannerVisible && a->state == State::Ready) onBannerVisible(h, a->request, false);
  onDestroy(h);
  adverts_.erase(h);
  // Its queued news dies with it; deliver() skips handles that are gone as well.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [h](const Pending& p) { return p.handle == h; }),
                 pending_.end());
}

void AdNetwork::later(AdHandle h, float seconds, std::function<void()> fn) {
  // A negative delay counts as zero. At clock 10, a delay of 0.5 is due at 10.5; seq keeps the
  // queueing order among equal times.
  pending_.push_back(Pending{clock_ + std::max(0.0f, seconds), nextSeq_++, h, std::move(fn)});
}

void AdNetwork::loadedAfter(AdHandle h, float seconds) {
  later(h, seconds, [this, h] {
    Advert* a = find(h);
    if (!a || a->state != State::Loading) return;
    a->state = State::Ready;
    const bool banner = a->request.format == AdFormat::Banner || a->request.format == AdFormat::MediumRectangle;
    if (banner && a->bannerVisible) onBannerVisible(h, a->request, true);
    // A copy: the callback may destroy this very advert (and its listener with it).
    auto fn = a->listener.loaded;
    if (fn) fn();
  });
}

void AdNetwork::failedAfter(AdHandle h, std::string error, float seconds) {
  later(h, seconds, [this, h, error = std::move(error)] {
    Advert* a = find(h);
    if (!a) return;
    if (a->state == State::Loading) a->state = State::Failed;
    auto fn = a->listener.failed;
    if (fn) fn(error);
  });
}

void AdNetwork::openedAfter(AdHandle h, float seconds) {
  later(h, seconds, [this, h] {
    Advert* a = find(h);
    if (!a || a->state != State::Showing) return;
    auto fn = a->listener.opened;
    if (fn) fn();
  });
}

// Must be queued to run before the close: closedAfter() sets Used, and this check then drops the
// reward. With equal delays the order of the two calls decides.
void AdNetwork::rewardedAfter(AdHandle h, float seconds) {
  later(h, seconds, [this, h] {
    Advert* a = find(h);
    if (!a || a->state != State::Showing || a->request.format != AdFormat::Rewarded) return;
    auto fn = a->listener.rewarded;
    if (fn) fn();
  });
}

void AdNetwork::closedAfter(AdHandle h, float seconds) {
  later(h, seconds, [this, h] {
    Advert* a = find(h);
    if (!a || a->state != State::Showing) return;
    a->state = State::Used;
    auto fn = a->listener.closed;
    if (fn) fn();
  });
}

void AdNetwork::deliver(float realSeconds) {
  clock_ += std::max(0.0f, realSeconds);
  // Runs before the cutoff is taken, so anything the hook queues without a delay still goes out in
  // this call.
  onClock(clock_);
  // Only what is due now and was queued before this call; a callback that loads again (as a
  // network that fails at once makes the manager do) is answered at the next delivery.
  const uint64_t cutoff = nextSeq_;
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->seq < cutoff && it->due <= clock_) {
      // Due entries are moved out before any callback runs, because callbacks add to pending_ and
      // destroy() erases from it, which would upset this loop.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    // destroy() clears only pending_, so entries already moved to due need this check.
    if (p.handle != 0 && !exists(p.handle)) continue;  // destroyed by an earlier callback
    p.fn();
  }
}

}  // namespace game
