// Device requests over SDL, skipped where SDL's video is not running; the random source.
#include "engine/device/Device.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace bm {
namespace {

constexpr size_t kMaxUrlLength = 2048;

bool videoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Device::Device() {
  std::random_device rd;
  seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

void Device::vibrate() {
  // The count lets tests see the request where nothing can shake.
  ++vibrations_;
  logDebug("device: vibrate");
  if (!videoRunning()) return;
  constexpr Uint32 kMs = 120;
  // Devices are opened on the first buzz only: most desktops have none, and looking costs.
  if (!rumbleTried_) {
    rumbleTried_ = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
  }
  // One controller for the run, as a phone has one vibrator; it stays open so it rumbles on.
  static SDL_GameController* controller = nullptr;
  if (controller && !SDL_GameControllerGetAttached(controller)) {
    SDL_GameControllerClose(controller);
    controller = nullptr;
  }
  for (int i = 0; !controller && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
  if (controller && SDL_GameControllerRumble(controller, 0x6000, 0x9000, kMs) == 0) return;
  if (SDL_NumHaptics() > 0) {
    static SDL_Haptic* haptic = nullptr;
    if (!haptic) {
      haptic = SDL_HapticOpen(0);
      if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
      }
    }
    if (haptic) SDL_HapticRumblePlay(haptic, 0.6f, kMs);
  }
}

bool Device::isDesktop() {
#if defined(__ANDROID__)
  return false;
#else
  return true;
#endif
}

bool Device::openUrl(const std::string& url, const std::string& desktopEquivalent) {
  if (isDesktop() && startsWithNoCase(url, "market://") && !desktopEquivalent.empty())
    return openUrl(desktopEquivalent);
  return openUrl(url);
}

bool Device::urlAllowed(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  // Only characters an address may carry unescaped: no spaces, quotes or controls, so
  // nothing downstream can read the address as more than one argument.
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return false;
    switch (c) {
      case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': return false;
      default: break;
    }
  }
  for (std::string_view scheme : {"http://", "https://", "market://"}) {
    if (startsWithNoCase(url, scheme)) return url.size() > scheme.size() && url[scheme.size()] != '/';
  }
  return false;
}

bool Device::openUrl(const std::string& url) {
  if (!urlAllowed(url)) {
    logWarning("device: refused to open \"" + printableText(url, 120) + "\" (only http, https and market addresses)");
    return false;
  }
  opened_.push_back(url);
  if (!videoRunning()) {
    logInfo("device: open " + url + " (skipped: no display)");
    return true;
  }
  // SDL hands the address to the system's handler directly, with no shell in between.
  if (SDL_OpenURL(url.c_str()) != 0) {
    logWarning("device: could not open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void Device::quit() {
  if (!quit_) logInfo("device: quit requested");
  quit_ = true;
}

void Device::setScreenSleep(bool allowed) {
  sleepAllowed_ = allowed;
  if (!videoRunning()) return;
  if (allowed) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

// ---- random ----
// The standard distributions differ between standard libraries; these mappings are our
// own so a seed replays the same game on desktop and phone.

void Device::seed(uint64_t s) {
  seed_ = s;
  rng_.seed(s);
}

int Device::randomRange(int minIncl, int maxExcl) {
  if (maxExcl <= minIncl) return minIncl;
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxExcl) - static_cast<int64_t>(minIncl));
  const uint64_t threshold = (0 - range) % range;  // 2^64 mod range: values below it would bias the result
  uint64_t x;
  do x = rng_();
  while (x < threshold);
  return static_cast<int>(static_cast<int64_t>(minIncl) + static_cast<int64_t>(x % range));
}

float Device::randomValue() { return static_cast<float>(rng_() >> 40) * (1.0f / 16777216.0f); }

float Device::randomRange(float minIncl, float maxExcl) {
  if (!std::isfinite(minIncl) || !std::isfinite(maxExcl) || !(maxExcl > minIncl)) return minIncl;
  const float r = minIncl + (maxExcl - minIncl) * randomValue();
  return r < maxExcl ? r : std::nextafter(maxExcl, minIncl);
}

}  // namespace bm
