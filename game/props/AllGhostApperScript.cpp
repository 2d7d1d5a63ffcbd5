// The ghost family's one show a visit. Taps during the show start further copies of it; once
// it has run, taps do nothing.
#include "game/props/AllGhostApperScript.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Fades a family of ghosts into view through nested callbacks, each stage starting the next.
// Ghost5 comes first, then a chain of smoke and ghosts, and Ghost1 last. The Stop flag is shared
// by all the stages and closes the prop to further taps.
void AllGhostApperScript::declareFields(bm::Fields<AllGhostApperScript>& f) {
  f.field("Ghost1", &AllGhostApperScript::Ghost1)
      .field("Ghost2", &AllGhostApperScript::Ghost2)
      .field("Ghost3", &AllGhostApperScript::Ghost3)
      .field("Ghost4", &AllGhostApperScript::Ghost4)
      .field("Ghost5", &AllGhostApperScript::Ghost5)
      .field("blackSmoke1", &AllGhostApperScript::blackSmoke1)
      .field("blackSmoke2", &AllGhostApperScript::blackSmoke2)
      .field("Stop", &AllGhostApperScript::Stop);
}

void AllGhostApperScript::onPointerDown() {
  if (props::uiHoldsInput() || Stop) return;
  props::playEffect(&SoundManager::HauntedHouseTapSound);
  // The callbacks run after this method has returned, so they hold a reference and look the object
  // up again at each stage; if it is gone, the show ends there.
  bm::Ref<AllGhostApperScript> self(this);
  auto me = [self]() { return self.get(); };
  props::fadeThen(Ghost5, 1, 0.5f, [self, me] {
    auto* a = me();
    if (!a) return;
    props::playEffect(&SoundManager::MummyMoveUp);
    props::fadeChain({a->blackSmoke2, a->Ghost4, a->blackSmoke1, a->Ghost3, a->Ghost2}, 1, 0.5f, [self, me] {
      auto* b = me();
      if (!b) return;
      props::playEffect(&SoundManager::CreepyHandMoveMent);
      props::fadeThen(b->Ghost1, 1, 0.5f, [self] {
        // Set in the last callback, so a show that is cut short leaves the prop ready for another
        // tap.
        if (auto* c = self.get()) c->Stop = true;
      });
    });
  });
}

void AllGhostApperScript::onPointerUp() { GameManager::Instance(); }

}  // namespace game
