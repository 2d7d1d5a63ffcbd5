// The game's side of the room memory.
#include "game/flow/HouseMemory.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/RoomMemory.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/characters/CharacterManager.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"

namespace game {

const std::vector<std::string>& roomScenes() {
  static const std::vector<std::string> rooms = {"OutDoorScene", "BedRoomScene", "WashRoomScene", "HallScene",
                                                 "DinningScene"};
  return rooms;
}

void useHouseMemory() {
  bm::roomMemory().setRooms(roomScenes());
  bm::roomMemory().setBeforeSave(bringRoomToRest);
}

void bringRoomToRest() {
  if (auto* held = ItemMover::selectedItem.get()) {
    if (auto* c = held->getComponent<CharacterManager>()) c->ResetMyCharacter();  // its own way home
    else if (auto* item = held->getComponent<Interactable>()) item->ResetMe();
  }
  // A completed move may start the next one (a landing that tips into a fall): a few rounds.
  const auto items = bm::world().findObjectsOfType<Interactable>(true);
  for (int round = 0; round < 4; ++round) {
    int finished = 0;
    for (auto* item : items)
      if (!item->obj().isDestroying()) finished += bm::tweens().finishMoves(&item->obj());
    if (finished == 0) break;
  }
}

void TidyUpHouse::declareFields(bm::Fields<TidyUpHouse>& f) { f.method("TidyUpTheHouse", &TidyUpHouse::TidyUpTheHouse); }

void TidyUpHouse::TidyUpTheHouse() {
  bm::roomMemory().forgetAll();
  const std::string here = bm::scenes().activeSceneName();
  if (bm::roomMemory().isRoom(here)) bm::scenes().loadScene(here);
}

}  // namespace game
