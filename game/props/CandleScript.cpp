// A candle's tap.
#include "game/props/CandleScript.h"

#include "game/core/SoundManager.h"

namespace game {

// Sets up the shared tap toggle with a candle's own two texts and two sounds.
CandleScript::CandleScript() : TapToggleProp({"Eye on", "Eye oFF", &SoundManager::CandleOn, &SoundManager::CandleOf}) {}

void CandleScript::declareFields(bm::Fields<CandleScript>& f) { f.inherit<TapToggleProp>(); }

}  // namespace game
