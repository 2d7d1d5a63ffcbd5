// Keeps the background music playing across room changes: the first music object survives
// every scene load, and a copy brought in by the next scene removes itself at once, so exactly
// one tune plays. A copy with another tune hands it over first (the menus and each room have
// their own); the same tune never restarts.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class BgSoundController : public bm::Behaviour {
 public:
  // The surviving controller, or nullptr.
  static BgSoundController* Instance() { return instance.get(); }

  void onCreate() override;

 private:
  friend void resetGameStatics();
  static inline bm::Ref<BgSoundController> instance;
};

}  // namespace game
