// What of the scene flow is showing over the game right now: for the monkey's invariants
// (nothing may stay locked once every pop-up has closed; the game runs at full speed
// whenever no settings panel and no full-screen advert is open) and for the debug overlay.
#pragma once

namespace game {

// A settings panel of the current scene is open.
bool AnySettingsPanelOpen();
// A full-screen advert is open: it pauses the game, as a phone's does, and its close must
// give the time back.
bool AnyAdvertOpen();
// Any pop-up that holds or may hold the input: a settings panel, the rate prompt, the
// parental gate, the grown-ups' corner, the title's privacy or exit pop-up, the menu's privacy
// notice or exit confirmation, a full-screen advert.
bool AnyPopUpOpen();

}  // namespace game
