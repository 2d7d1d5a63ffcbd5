// The game-wide flags and locks, read for probes, the monkey and the debug overlay.
#include "app/GameFlags.h"

#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/flow/PopUps.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace bm {

nlohmann::json gameFlags() {
  auto& g = game::GameManager::Instance();
  nlohmann::json j;
  j["ForUI"] = g.ForUI;
  j["ForMiniGame"] = g.ForMiniGame;
  j["HandlingInstrumentSounds"] = g.HandlingInstrumentSounds;
  j["SelectedLevel"] = g.SelectedLevel;
  j["timeScale"] = Engine::get().time().timeScale();
  j["popUp"] = game::AnyPopUpOpen();
  j["dragLock"] = game::ItemMover::stop;
  j["cameraLock"] = game::CameraController::stop;
  auto* held = game::ItemMover::selectedItem.get();
  j["selectedItem"] = held ? nlohmann::json(held->path()) : nlohmann::json(nullptr);
  return j;
}

}  // namespace bm
