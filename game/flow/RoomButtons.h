// The buttons that take the child from room to room. Each operation is bound to a big
// picture button by the room's author; its target scene is fixed. A delayed move plays its
// sound, then leaves after half a second when the loading screen will show an advert, and
// within the press otherwise; an immediate one always leaves within the press.
// Some of them also nudge the rate prompt and hide the banner when their room starts.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

// Room-button moves shared by the behaviours below.
class RoomButtonBase : public bm::Behaviour {
 protected:
  // Plays `clip` as an effect, then goes through the animated loading screen to `scene`:
  // after `wait` seconds of game time on the way to an advert, otherwise at once.
  void moveAfter(const bm::AudioClipPtr& clip, float wait, const std::string& scene);
  // Plays `clip` through one of the loop channels and goes at once.
  void moveWithLoop(bool otherLoop, const std::string& scene);
  // The scene-start prompt calls: one more event for the rate prompt, let it show itself
  // if it wants to, and hide the banner (or the banner first).
  static void promptCalls(bool bannerFirst);
};

class OutBedButton : public RoomButtonBase {
 public:
  static void declareFields(bm::Fields<OutBedButton>& f);
  void OutDoorScene();
  void BedRoomScene();
  void MiniGameMatchCards();
};

class BedWashroomButton : public RoomButtonBase {
 public:
  static void declareFields(bm::Fields<BedWashroomButton>& f);
  void onStart() override;
  void BedRoomScene();
  void WashroomScene();
};

class HallDinningButton : public RoomButtonBase {
 public:
  static void declareFields(bm::Fields<HallDinningButton>& f);
  void onStart() override;
  void HallScene();
  void DinningScene();
};

class HallSceneButton : public RoomButtonBase {
 public:
  static void declareFields(bm::Fields<HallSceneButton>& f);
  void onStart() override;
  void HallScene();
};

class stickManDinningButton : public RoomButtonBase {
 public:
  static void declareFields(bm::Fields<stickManDinningButton>& f);
  void onStart() override;
  void DinningScene();
  void HangManScene();
};

}  // namespace game
