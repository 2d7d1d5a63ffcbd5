// The sound service's channels and operations.
#include "game/core/SoundManager.h"

#include <iterator>

#include "engine/device/Device.h"

namespace game {

// Plays one-shot clips on a shared effect channel and runs eight looping channels through one pair
// of helpers. A named start or stop passes its LoopChannel to startLoop or stopLoop, which get the
// source from channelSource and do nothing when it is null. One-shots all end in PlayEffect, also
// those from PlayCherUp and the free playEffect. The free function finds the service through the
// static instance, so it stays silent until onCreate has run.
void SoundManager::declareFields(bm::Fields<SoundManager>& f) {
  f.field("effectSource", &SoundManager::effectSource)
      .field("loopSource", &SoundManager::loopSource)
      .field("OtherloopSource", &SoundManager::OtherloopSource)
      .field("batOtherloopSource", &SoundManager::batOtherloopSource)
      .field("fireOtherloopSource", &SoundManager::fireOtherloopSource)
      .field("owlOtherloopSource", &SoundManager::owlOtherloopSource)
      .field("windOtherloopSource", &SoundManager::windOtherloopSource)
      .field("tvOtherloopSource", &SoundManager::tvOtherloopSource)
      .field("CreepyHandOtherloopSource", &SoundManager::CreepyHandOtherloopSource)
      .field("buttonClick", &SoundManager::buttonClick)
      .field("SelectClick", &SoundManager::SelectClick)
      .field("hitPSEffect", &SoundManager::hitPSEffect)
      .field("ThinkSoundEffect", &SoundManager::ThinkSoundEffect)
      .field("PlayGamesound", &SoundManager::PlayGamesound)
      .field("PlacementSound", &SoundManager::PlacementSound)
      .field("ThingTapSound", &SoundManager::ThingTapSound)
      .field("NormalButtonSound", &SoundManager::NormalButtonSound)
      .field("CranepickandDropSound", &SoundManager::CranepickandDropSound)
      .field("ParticleSoundAftertask", &SoundManager::ParticleSoundAftertask)
      .field("CharacterScreenInSound", &SoundManager::CharacterScreenInSound)
      .field("CharacterScreenOutSound", &SoundManager::CharacterScreenOutSound)
      .field("FruitFaceEyeOff", &SoundManager::FruitFaceEyeOff)
      .field("FruitFaceEyeON", &SoundManager::FruitFaceEyeON)
      .field("wellPOtUpSound", &SoundManager::wellPOtUpSound)
      .field("wellPOtDownSound", &SoundManager::wellPOtDownSound)
      .field("HauntedHouseTapSound", &SoundManager::HauntedHouseTapSound)
      .field("CreepyHandMoveMent", &SoundManager::CreepyHandMoveMent)
      .field("MummyMoveUp", &SoundManager::MummyMoveUp)
      .field("MummyMoveDown", &SoundManager::MummyMoveDown)
      .field("ArrowSound", &SoundManager::ArrowSound)
      .field("CandleOn", &SoundManager::CandleOn)
      .field("CandleOf", &SoundManager::CandleOf)
      .field("GonUP", &SoundManager::GonUP)
      .field("GonDown", &SoundManager::GonDown)
      .field("TVOn", &SoundManager::TVOn)
      .field("TvOff", &SoundManager::TvOff)
      .field("winSound", &SoundManager::winSound)
      .field("lossSound", &SoundManager::lossSound)
      .field("deathSound", &SoundManager::deathSound)
      .field("GlassWindow", &SoundManager::GlassWindow)
      .field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps)
      .field("LetsPlay", &SoundManager::LetsPlay)
      .field("DrillMachineSound", &SoundManager::DrillMachineSound)
      .field("DrillingSound", &SoundManager::DrillingSound)
      .field("CraneSoundLoop", &SoundManager::CraneSoundLoop)
      .field("TilesSound", &SoundManager::TilesSound)
      .field("WeldrMachine", &SoundManager::WeldrMachine)
      .field("GrinderWithGrinding", &SoundManager::GrinderWithGrinding)
      .field("GrinderwithoutGrinding", &SoundManager::GrinderwithoutGrinding)
      .field("MiniLifteengine", &SoundManager::MiniLifteengine)
      .field("BrushSound", &SoundManager::BrushSound)
      .field("BatsSound", &SoundManager::BatsSound)
      .field("FireSound", &SoundManager::FireSound)
      .field("OwlSound", &SoundManager::OwlSound)
      .field("TvContinue", &SoundManager::TvContinue)
      .field("windSound", &SoundManager::windSound)
      .field("HelpSound", &SoundManager::HelpSound);
  // Only calls without parameters are registered by name. The starters need a clip from their
  // caller, so they are left out.
  f.method("StopLoop", &SoundManager::StopLoop)
      .method("PlayCherUp", &SoundManager::PlayCherUp)
      .method("StopOtherLoop", &SoundManager::StopOtherLoop)
      .method("BatStopOtherLoop", &SoundManager::BatStopOtherLoop)
      .method("FireStopOtherLoop", &SoundManager::FireStopOtherLoop)
      .method("OwlStopOtherLoop", &SoundManager::OwlStopOtherLoop)
      .method("TvStopOtherLoop", &SoundManager::TvStopOtherLoop)
      .method("WindStopOtherLoop", &SoundManager::WindStopOtherLoop)
      .method("CreepyHandStopOtherLoop", &SoundManager::CreepyHandStopOtherLoop);
}

// The assignment is unconditional: when a second service is created while the first still exists,
// calls through instance go to the second from then on.
void SoundManager::onCreate() { instance = this; }

namespace {
// Row i is the channel field of LoopChannel i.
using ChannelField = bm::Ref<bm::AudioSource> SoundManager::*;
}  // namespace

// Turns a channel into its source by using the enum value as a row number. Tv has value 5, so it
// picks the sixth row, tvOtherloopSource. The result is null when that field refers to no source,
// and both callers check for it.
bm::AudioSource* SoundManager::channelSource(LoopChannel channel) const {
  // The rows are member pointers, tied to no object, so one static table serves every instance.
  // Their order follows LoopChannel, not the field declarations, where wind comes before tv.
  static const ChannelField table[] = {
      &SoundManager::loopSource,          &SoundManager::OtherloopSource,     &SoundManager::batOtherloopSource,
      &SoundManager::fireOtherloopSource, &SoundManager::owlOtherloopSource,  &SoundManager::tvOtherloopSource,
      &SoundManager::windOtherloopSource, &SoundManager::CreepyHandOtherloopSource,
  };
  // This compares counts only, eight rows against Count = 8. Two swapped rows would still compile
  // and send a sound to the wrong channel, so keep the order by hand.
  static_assert(std::size(table) == static_cast<size_t>(LoopChannel::Count), "one row per looping channel");
  return (this->*table[static_cast<size_t>(channel)]).get();
}

// Calling this again while the channel plays does not call play a second time, so a behaviour may
// repeat its start call without restarting the sound.
void SoundManager::startLoop(LoopChannel channel, const bm::AudioClipPtr& x) {
  auto* s = channelSource(channel);
  if (!s) return;
  // The clip goes in before play, because stopLoop leaves the channel without one.
  s->clip = x;
  if (!s->isPlaying()) s->play();
}

// Safe to repeat: a channel that is already stopped is just stopped and cleared again.
void SoundManager::stopLoop(LoopChannel channel) {
  auto* s = channelSource(channel);
  if (!s) return;
  s->stop();
  // With the clip cleared, the channel no longer refers to the last sound, and the next start has
  // to bring its own.
  s->clip.reset();
}

// Needs both the channel and the clip. A catalogue slot left empty in the scene is therefore
// silent, and callers can pass it without a check.
void SoundManager::PlayEffect(const bm::AudioClipPtr& x) {
  if (auto* s = effectSource.get(); s && x) s->playOneShot(x);
}

// Lets code without a reference to the service play a clip. With no service the request is
// dropped, not kept for later; the clip itself is checked in PlayEffect.
void playEffect(const bm::AudioClipPtr& clip) {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

// The named pairs are the public way in, as LoopChannel is private. The caller chooses the clip:
// FireOtherLoop, for one, does not pick FireSound by itself.
void SoundManager::PlayLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Loop, x); }
void SoundManager::StopLoop() { stopLoop(LoopChannel::Loop); }

// The random index must stay below the size, so this relies on randomRange leaving out its upper
// bound: three cheers give randomRange(0, 3) and an index of 0, 1 or 2.
void SoundManager::PlayCherUp() {
  // A room authored without cheers still gets the hit sound.
  if (!arrayOfCheerUps.empty())
    PlayEffect(arrayOfCheerUps[bm::device().randomRange(0, static_cast<int>(arrayOfCheerUps.size()))]);
  // Outside the condition, so it plays with or without a cheer. It does not wait for the cheer to
  // end.
  PlayEffect(hitPSEffect);
}

// Each pair from here on has its own source field, so stopping the bats leaves the fire or the
// wind playing, provided the scene gives them separate sources.
void SoundManager::PlayOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Other, x); }
void SoundManager::StopOtherLoop() { stopLoop(LoopChannel::Other); }
void SoundManager::BatOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Bat, x); }
void SoundManager::BatStopOtherLoop() { stopLoop(LoopChannel::Bat); }
void SoundManager::FireOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Fire, x); }
void SoundManager::FireStopOtherLoop() { stopLoop(LoopChannel::Fire); }
void SoundManager::OwlOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Owl, x); }
void SoundManager::OwlStopOtherLoop() { stopLoop(LoopChannel::Owl); }
void SoundManager::TvOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Tv, x); }
void SoundManager::TvStopOtherLoop() { stopLoop(LoopChannel::Tv); }
void SoundManager::WindOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::Wind, x); }
void SoundManager::WindStopOtherLoop() { stopLoop(LoopChannel::Wind); }
void SoundManager::CreepyHandOtherLoop(const bm::AudioClipPtr& x) { startLoop(LoopChannel::CreepyHand, x); }
void SoundManager::CreepyHandStopOtherLoop() { stopLoop(LoopChannel::CreepyHand); }

}  // namespace game
