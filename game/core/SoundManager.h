// The room's sound service: the shared effect channel, the general and per-prop looping
// channels, and the catalogue of named clips that behaviours ask it to play. Every room that
// makes sound has one; `instance` is the newest.
//
// A looping channel starts with "set the clip; play only if not already playing" and stops
// with "stop; clear the clip". Whether it loops is the channel's own setting in the scene.
// Every start/stop pair below is that one rule on one row of the channel table (LoopChannel);
// a new looping channel is a field, a row and a named pair.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/StaticReset.h"

namespace game {

class SoundManager : public bm::Behaviour {
 public:
  static inline bm::Ref<SoundManager> instance;
  static inline bm::ResetWithEngine instanceReset{instance};

  // ---- channels ----
  bm::Ref<bm::AudioSource> effectSource;
  bm::Ref<bm::AudioSource> loopSource;
  bm::Ref<bm::AudioSource> OtherloopSource;
  bm::Ref<bm::AudioSource> batOtherloopSource;
  bm::Ref<bm::AudioSource> fireOtherloopSource;
  bm::Ref<bm::AudioSource> owlOtherloopSource;
  bm::Ref<bm::AudioSource> windOtherloopSource;
  bm::Ref<bm::AudioSource> tvOtherloopSource;
  bm::Ref<bm::AudioSource> CreepyHandOtherloopSource;

  // ---- clips ----
  bm::AudioClipPtr buttonClick;
  bm::AudioClipPtr SelectClick;
  bm::AudioClipPtr hitPSEffect;
  bm::AudioClipPtr ThinkSoundEffect;
  bm::AudioClipPtr PlayGamesound;
  bm::AudioClipPtr PlacementSound;
  bm::AudioClipPtr ThingTapSound;
  bm::AudioClipPtr NormalButtonSound;
  bm::AudioClipPtr CranepickandDropSound;
  bm::AudioClipPtr ParticleSoundAftertask;
  bm::AudioClipPtr CharacterScreenInSound;
  bm::AudioClipPtr CharacterScreenOutSound;
  bm::AudioClipPtr FruitFaceEyeOff;
  bm::AudioClipPtr FruitFaceEyeON;
  bm::AudioClipPtr wellPOtUpSound;
  bm::AudioClipPtr wellPOtDownSound;
  bm::AudioClipPtr HauntedHouseTapSound;
  bm::AudioClipPtr CreepyHandMoveMent;
  bm::AudioClipPtr MummyMoveUp;
  bm::AudioClipPtr MummyMoveDown;
  bm::AudioClipPtr ArrowSound;
  bm::AudioClipPtr CandleOn;
  bm::AudioClipPtr CandleOf;
  bm::AudioClipPtr GonUP;
  bm::AudioClipPtr GonDown;
  bm::AudioClipPtr TVOn;
  bm::AudioClipPtr TvOff;
  bm::AudioClipPtr winSound;
  bm::AudioClipPtr lossSound;
  bm::AudioClipPtr deathSound;
  bm::AudioClipPtr GlassWindow;
  std::vector<bm::AudioClipPtr> arrayOfCheerUps;
  bm::AudioClipPtr LetsPlay;
  bm::AudioClipPtr DrillMachineSound;
  bm::AudioClipPtr DrillingSound;
  bm::AudioClipPtr CraneSoundLoop;
  bm::AudioClipPtr TilesSound;
  bm::AudioClipPtr WeldrMachine;
  bm::AudioClipPtr GrinderWithGrinding;
  bm::AudioClipPtr GrinderwithoutGrinding;
  bm::AudioClipPtr MiniLifteengine;
  bm::AudioClipPtr BrushSound;
  bm::AudioClipPtr BatsSound;
  bm::AudioClipPtr FireSound;
  bm::AudioClipPtr OwlSound;
  bm::AudioClipPtr TvContinue;
  bm::AudioClipPtr windSound;
  bm::AudioClipPtr HelpSound;

  static void declareFields(bm::Fields<SoundManager>& f);
  void onCreate() override;

  // Once on the effect channel, over whatever it already plays.
  void PlayEffect(const bm::AudioClipPtr& x);
  void PlayLoop(const bm::AudioClipPtr& x);
  void StopLoop();
  // A random cheer, then the hit sound, both on the effect channel.
  void PlayCherUp();
  void PlayOtherLoop(const bm::AudioClipPtr& x);
  void StopOtherLoop();
  void BatOtherLoop(const bm::AudioClipPtr& x);
  void BatStopOtherLoop();
  void FireOtherLoop(const bm::AudioClipPtr& x);
  void FireStopOtherLoop();
  void OwlOtherLoop(const bm::AudioClipPtr& x);
  void OwlStopOtherLoop();
  void TvOtherLoop(const bm::AudioClipPtr& x);
  void TvStopOtherLoop();
  void WindOtherLoop(const bm::AudioClipPtr& x);
  void WindStopOtherLoop();
  void CreepyHandOtherLoop(const bm::AudioClipPtr& x);
  void CreepyHandStopOtherLoop();

 private:
  // The looping channels, in the order of the table in SoundManager.cpp.
  enum class LoopChannel { Loop, Other, Bat, Fire, Owl, Tv, Wind, CreepyHand, Count };
  void startLoop(LoopChannel channel, const bm::AudioClipPtr& x);
  void stopLoop(LoopChannel channel);
  bm::AudioSource* channelSource(LoopChannel channel) const;
};

// A sound on the room's effect channel, when the room has its sound manager and the clip is set.
void playEffect(const bm::AudioClipPtr& clip);

}  // namespace game
