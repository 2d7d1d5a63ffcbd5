// The television's tap. Switching on shows the picture at once; the murmur and the "on"
// state come 5 s later, so a second tap before then switches on again.
#include "game/props/TvScript.h"

#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

TvScript::TvScript() : TapToggleProp({"TV on", "TV oFF", &SoundManager::TVOn, &SoundManager::TvOff}) {}

void TvScript::declareFields(bm::Fields<TvScript>& f) { f.inherit<TapToggleProp>(); }

void TvScript::switchedOn() {
  bm::Ref<TvScript> self(this);
  pendingMurmur_.push_back(bm::routines().invoke(this, 5.0f, [self] {
    auto* me = self.get();
    if (!me) return;
    props::holdLoop(PropLoop::Tv, me, props::clipOf(&SoundManager::TvContinue));
    me->count = 1;
  }));
}

void TvScript::switchingOff() {
  for (auto id : pendingMurmur_) bm::routines().stop(id);
  pendingMurmur_.clear();
  props::releaseLoop(PropLoop::Tv, this);
}

}  // namespace game
