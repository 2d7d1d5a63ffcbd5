// What of the scene flow is showing over the game right now: for the monkey's invariants
// (nothing may stay locked once every pop-up has closed; the game runs at full speed
// whenever no settings panel is open) and for the debug overlay.
#pragma once

namespace game {

// A settings panel of the current scene is open.
bool AnySettingsPanelOpen();
// Any pop-up that holds or may hold the input: a settings panel, the rate prompt, the
// parental gate, the grown-ups' corner, the title's privacy or exit pop-up, the menu's privacy notice or exit
// confirmation.
bool AnyPopUpOpen();

}  // namespace game
