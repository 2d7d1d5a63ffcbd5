// The cradle of a musical instrument: while an instrument lies in it, its tune plays (if the
// music is on); when the instrument is taken out, the cradle falls silent. A tune that
// plays all along and only changes its volume keeps its place, so it picks up mid-phrase.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace game {

class HandlingSoundsOfInstruments : public bm::Behaviour {
 public:
  bm::Ref<bm::AudioSource> myAudio;
  bool isPlayOnAwake = true;

  static void declareFields(bm::Fields<HandlingSoundsOfInstruments>& f);
  void onStart() override;
  void onEnable() override;
  void onUpdate() override;

 private:
  void follow(bool on);

  bool hasChild = false;
  bool checkOnMusicOn = false;
  bool started_ = false;
};

}  // namespace game
