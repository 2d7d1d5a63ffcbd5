// The house remembers: the game's side of the room memory (engine/scene/RoomMemory.h). Which
// scenes are rooms, how a room is brought to rest before it is written, and the grown-ups'
// "tidy up the house" that puts every room back as it was laid out.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

// The five rooms of the house; the menus and the mini-games start fresh every time.
const std::vector<std::string>& roomScenes();

// Tells the room memory which scenes are rooms and how to bring one to rest.
void useHouseMemory();

// Before a room is written: an item in the finger goes home, and whatever is on its way (a
// landing, a fall, a way home) is put where it was going, with what its arrival does (its
// place's layer and order), so no room is kept with a thing half-way.
void bringRoomToRest();

// Tidy up the house, for a grown-ups' button behind the parental gate: every room's record
// is deleted. In a room, the room is built again from its start at once.
class TidyUpHouse : public bm::Behaviour {
 public:
  static void declareFields(bm::Fields<TidyUpHouse>& f);
  void TidyUpTheHouse();
};

}  // namespace game
