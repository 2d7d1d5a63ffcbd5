// The television's tap. Switching on shows the picture at once; the murmur and the "on"
// state come 5 s later, so a second tap before then switches on again.
#include "game/props/TvScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

void TvScript::declareFields(bm::Fields<TvScript>& f) {
  f.field("picture1", &TvScript::picture1)
      .field("piture2", &TvScript::piture2)
      .field("forChamgeObj", &TvScript::forChamgeObj)
      .field("count", &TvScript::count)
      .keep({"count"})  // on or off; the screen's picture is its sprite's own
      .afterRestore(&TvScript::showKeptState);
}

void TvScript::showKeptState() {
  // Switched on, even if left before its murmur began: on, murmuring, the next tap turns it off.
  auto* sr = props::spriteOf(forChamgeObj);
  if (count != 1 && !(sr && picture1 && sr->sprite == picture1)) return;
  count = 1;
  props::holdLoop(PropLoop::Tv, this, props::clipOf(&SoundManager::TvContinue));
}

void TvScript::onPointerDown() {
  if (props::uiHoldsInput()) return;
  auto* sr = props::spriteOf(forChamgeObj);
  if (count == 0) {
    props::log("TV on");
    props::playEffect(&SoundManager::TVOn);
    if (sr) sr->sprite = picture1;
    bm::Ref<TvScript> self(this);
    pendingMurmur_.push_back(bm::routines().invoke(this, 5.0f, [self] {
      auto* me = self.get();
      if (!me) return;
      props::holdLoop(PropLoop::Tv, me, props::clipOf(&SoundManager::TvContinue));
      me->count = 1;
    }));
  } else if (count == 1) {
    for (auto id : pendingMurmur_) bm::routines().stop(id);
    pendingMurmur_.clear();
    props::releaseLoop(PropLoop::Tv, this);
    props::log("TV oFF");
    if (sr) sr->sprite = piture2;
    props::playEffect(&SoundManager::TvOff);
    count = 0;
  }
}

void TvScript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
