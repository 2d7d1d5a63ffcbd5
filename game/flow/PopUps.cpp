// Looks over the scene's flow behaviours for an open pop-up.
#include "game/flow/PopUps.h"

#include "engine/core/World.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/SettingPopup.h"
#include "game/flow/_1MainMenu.h"

namespace game {
namespace {
// Tells whether a pop-up is open by searching the world afresh on each call for the behaviours
// that own one. Some answer for themselves through isOpen or popUpOpen; for the others the panel
// is tested here, and an unset panel counts as closed.
bool shown(const bm::ObjectRef& o) { return o && o->activeInHierarchy(); }
}  // namespace

bool AnySettingsPanelOpen() {
  for (auto* s : bm::world().findObjectsOfType<SettingPopup>())
    if (s->isOpen()) return true;
  return false;
}

// Returns at the first one found open. The kinds are listed by hand, so a new pop-up goes unseen
// until it gets its own loop here.
bool AnyPopUpOpen() {
  if (AnySettingsPanelOpen()) return true;
  for (auto* r : bm::world().findObjectsOfType<RatePrompt>())
    if (r->isOpen()) return true;
  for (auto* g : bm::world().findObjectsOfType<ParentalGate>())
    if (g->isOpen()) return true;
  for (auto* c : bm::world().findObjectsOfType<GrownUpsCorner>())
    if (c->isOpen()) return true;
  for (auto* t : bm::world().findObjectsOfType<_1MainMenu>())
    if (t->popUpOpen()) return true;
  for (auto* m : bm::world().findObjectsOfType<MainMenu>())
    if (shown(m->PrivacyBox)) return true;
  for (auto* p : bm::world().findObjectsOfType<PrivacyPolicy>())
    if (shown(p->privacyPanel)) return true;
  for (auto* e : bm::world().findObjectsOfType<ExitPopUp>())
    if (shown(e->ExitPopBg)) return true;
  return false;
}

}  // namespace game
