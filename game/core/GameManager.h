// The game-wide mode flags: one plain object for the whole run of the program, never reset by
// the game (a fresh engine starts without one, as a fresh program does). ForUI is the one that matters most: while a modal panel holds the input, taps must
// not reach the world behind it.
#pragma once
#include <memory>

#include "engine/core/StaticReset.h"

namespace game {

class GameManager {
 public:
  // Made on first use; lives to the end of the process.
  static GameManager& Instance();

  bool CamerMovement = false;
  bool Tapped = false;
  bool ForUI = false;
  bool HandlingInstrumentSounds = false;
  bool ForMiniGame = false;  // blocks world input like ForUI; nothing in the game sets it
  bool ForLift = false;
  int SelectedLevel = 0;
  int addcount = 0;

 private:
  static inline std::unique_ptr<GameManager> instance;
  static inline bm::ResetWithEngine instanceReset{instance};
};

}  // namespace game
