// The television's tap. Switching on shows the picture at once; the murmur and the "on"
// state come 5 s later, so a second tap before then switches on again.
#include "game/props/TvScript.h"

#include "engine/render/SpriteRenderer.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

TvScript::TvScript() : TapToggleProp({"TV on", "TV oFF", &SoundManager::TVOn, &SoundManager::TvOff}) {}

void TvScript::declareFields(bm::Fields<TvScript>& f) {
  f.inherit<TapToggleProp>().afterRestore(&TvScript::showKeptState);
}

void TvScript::showKeptState() {
  // Switched on, even if left before its murmur began: on, murmuring, the next tap turns it off.
  auto* sr = props::spriteOf(forChamgeObj);
  if (count != 1 && !(sr && picture1 && sr->sprite == picture1)) return;
  count = 1;
  props::holdLoop(PropLoop::Tv, this, props::clipOf(&SoundManager::TvContinue));
}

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
