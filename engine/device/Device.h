// What the game asks of the phone itself: vibration, network reachability, opening a web
// or store address, quitting, keeping the screen awake, and a seedable random source.
// Where SDL's video is not running (headless runs, tests) the platform calls are skipped
// and the requests are only recorded and logged.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace bm {

class Device : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Device;
  Device();

  // One short buzz: the phone's vibrator, or on a desktop a short rumble of the first game
  // controller or haptic device there is; nothing where there is none.
  void vibrate();
  int vibrationCount() const { return vibrations_; }

  // Desktop: true unless set otherwise (tests of the offline paths).
  bool networkReachable() const { return reachable_; }
  void setNetworkReachable(bool r) { reachable_ = r; }

  // Opens an http, https or market: address with the system's handler (never a shell).
  // Anything else is refused and logged.
  bool openUrl(const std::string& url);
  // A store address ("market://...") has no handler on a desktop: there the web address
  // given beside it is opened instead. On a phone the store address itself.
  bool openUrl(const std::string& url, const std::string& desktopEquivalent);
  static bool isDesktop();
  static bool urlAllowed(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return opened_; }

  void quit();
  bool quitRequested() const { return quit_; }

  // false keeps the screen awake (a child watching an animation does not touch it).
  void setScreenSleep(bool allowed);
  bool screenSleepAllowed() const { return sleepAllowed_; }

  // ---- random: the same seed gives the same sequence on every platform ----
  void seed(uint64_t s);
  uint64_t currentSeed() const { return seed_; }
  int randomRange(int minIncl, int maxExcl);        // minIncl when the range is empty
  float randomValue();                              // [0, 1)
  float randomRange(float minIncl, float maxExcl);  // [min, max)
  std::mt19937_64& engine() { return rng_; }

 private:
  std::mt19937_64 rng_;
  uint64_t seed_ = 0;
  int vibrations_ = 0;
  bool reachable_ = true;
  bool quit_ = false;
  bool sleepAllowed_ = true;
  std::vector<std::string> opened_;
  bool rumbleTried_ = false;
};

inline Device& device() { return Engine::get().service<Device>(); }

}  // namespace bm
