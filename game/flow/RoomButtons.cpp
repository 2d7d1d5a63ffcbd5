// The room buttons' moves and their scene-start calls.
#include "game/flow/RoomButtons.h"

#include "game/ads/MobAdsNetwork.h"
#include "game/core/SoundManager.h"
#include "game/flow/Navigation.h"
#include "game/flow/RatePrompt.h"

namespace game {
namespace {
// Carries out the room buttons: each plays a sound and leaves for a named scene through the
// loading screen. The classes differ in the sound, the wait and the scene they hand to the shared
// moves in RoomButtonBase, and several also make the rate prompt and banner calls when their scene
// starts. Sounds come from the SoundManager instance, and a scene without one still moves, in
// silence.
SoundManager* sounds() { return SoundManager::instance.get(); }
}  // namespace

void RoomButtonBase::moveAfter(const bm::AudioClipPtr& clip, float wait, const std::string& scene) {
  if (auto* s = sounds()) s->PlayEffect(clip);
  GoThroughLoadingMenuAfter(*this, wait, scene);
}

// Leaves at once, with no wait for an advert, unlike moveAfter. The flag picks which of the
// manager's two loop calls gets the same button sound.
void RoomButtonBase::moveWithLoop(bool otherLoop, const std::string& scene) {
  if (auto* s = sounds()) {
    if (otherLoop) s->PlayOtherLoop(s->NormalButtonSound);
    else s->PlayLoop(s->NormalButtonSound);
  }
  GoThroughLoadingMenu(scene);
}

// The event is counted before the prompt is asked, so this scene start is part of the count. The
// flag decides only whether the banner is hidden before or after that; it is hidden either way,
// whether or not the prompt showed.
void RoomButtonBase::promptCalls(bool bannerFirst) {
  auto hideBanner = [] {
    if (auto* ads = MobAdsNetwork::Instance()) ads->HideBanner();
  };
  if (bannerFirst) hideBanner();
  RatePrompt::AddCustomEvent();
  RatePrompt::ShowIfReady();
  if (!bannerFirst) hideBanner();
}

// ---- OutBedButton ----
void OutBedButton::declareFields(bm::Fields<OutBedButton>& f) {
  f.move("OutDoorScene", &OutBedButton::OutDoorScene, "OutDoorScene")
      .move("BedRoomScene", &OutBedButton::BedRoomScene, "BedRoomScene")
      .move("MiniGameMatchCards", &OutBedButton::MiniGameMatchCards, "MiniGame1");
}
// The test keeps a missing manager from being read. The clip is then null, but moveAfter finds no
// manager either and goes straight on to the move.
void OutBedButton::OutDoorScene() { moveAfter(sounds() ? sounds()->ArrowSound : nullptr, 0.5f, "OutDoorScene"); }
void OutBedButton::BedRoomScene() { moveAfter(sounds() ? sounds()->ArrowSound : nullptr, 0.5f, "BedRoomScene"); }
void OutBedButton::MiniGameMatchCards() {
  moveAfter(sounds() ? sounds()->NormalButtonSound : nullptr, 0.5f, "MiniGame1");
}

// ---- BedWashroomButton ----
void BedWashroomButton::declareFields(bm::Fields<BedWashroomButton>& f) {
  f.move("BedRoomScene", &BedWashroomButton::BedRoomScene, "BedRoomScene")
      .move("WashroomScene", &BedWashroomButton::WashroomScene, "WashRoomScene");
}
void BedWashroomButton::onStart() { promptCalls(false); }
void BedWashroomButton::BedRoomScene() { moveWithLoop(true, "BedRoomScene"); }
// The scene's name has a capital R where the method's has none; the string is what the loading
// screen is given.
void BedWashroomButton::WashroomScene() { moveWithLoop(true, "WashRoomScene"); }

// ---- HallDinningButton ----
void HallDinningButton::declareFields(bm::Fields<HallDinningButton>& f) {
  f.move("HallScene", &HallDinningButton::HallScene, "HallScene")
      .move("DinningScene", &HallDinningButton::DinningScene, "DinningScene");
}
void HallDinningButton::onStart() { promptCalls(false); }
void HallDinningButton::HallScene() { moveWithLoop(false, "HallScene"); }
void HallDinningButton::DinningScene() { moveWithLoop(false, "DinningScene"); }

// ---- HallSceneButton ----
void HallSceneButton::declareFields(bm::Fields<HallSceneButton>& f) {
  f.move("HallScene", &HallSceneButton::HallScene, "HallScene");
}
void HallSceneButton::onStart() { promptCalls(true); }
void HallSceneButton::HallScene() { moveAfter(sounds() ? sounds()->ArrowSound : nullptr, 0.5f, "HallScene"); }

// ---- stickManDinningButton ----
void stickManDinningButton::declareFields(bm::Fields<stickManDinningButton>& f) {
  f.move("DinningScene", &stickManDinningButton::DinningScene, "DinningScene")
      .move("HangManScene", &stickManDinningButton::HangManScene, "HangManScene");
}
void stickManDinningButton::onStart() { promptCalls(false); }
void stickManDinningButton::DinningScene() {
  // A wait of 0 makes GoThroughLoadingMenuAfter leave at once even when an advert is due, where
  // the 0.5 s moves above would hold back first.
  moveAfter(sounds() ? sounds()->ArrowSound : nullptr, 0, "DinningScene");
}
void stickManDinningButton::HangManScene() {
  moveAfter(sounds() ? sounds()->ThingTapSound : nullptr, 0, "HangManScene");
}

}  // namespace game
