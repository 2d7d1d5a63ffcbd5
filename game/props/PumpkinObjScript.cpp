// A jack-o'-lantern's tap.
#include "game/props/PumpkinObjScript.h"

#include "game/core/SoundManager.h"

namespace game {

// Hands the pumpkin's log lines and eye sounds to TapToggleProp, whose default hooks do the rest
// of the switching.
PumpkinObjScript::PumpkinObjScript() : TapToggleProp({"Eye on", "Eye oFF", &SoundManager::FruitFaceEyeON, &SoundManager::FruitFaceEyeOff}) {}

void PumpkinObjScript::declareFields(bm::Fields<PumpkinObjScript>& f) { f.inherit<TapToggleProp>(); }

}  // namespace game
