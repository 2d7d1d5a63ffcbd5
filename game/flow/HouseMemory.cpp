// The game's side of the room memory.
#include "game/flow/HouseMemory.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/RoomMemory.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/characters/AttacherObjects.h"
#include "game/characters/CharacterManager.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

const std::vector<std::string>& roomScenes() {
  static const std::vector<std::string> rooms = {"OutDoorScene", "BedRoomScene", "WashRoomScene", "HallScene",
                                                 "DinningScene"};
  return rooms;
}

namespace {
// As the drop rules ask: a floor strip under the point where the thing stands.
constexpr float kTouchesFloor = 0.15f;

bool touchesFloor(const bm::SceneObject& o) {
  for (bm::Collider* c : bm::physics().overlapCircleAll(o.position().xy(), kTouchesFloor))
    if (c->object()->compareTag("Ground")) return true;
  return false;
}

bool atItsStart(const Interactable& item) {
  const bm::SceneObject& o = item.obj();
  if (o.parent() != item.startParent()) return false;
  const bm::Vec3 d = o.localPosition() - item.originalPosition;
  return d.x * d.x + d.y * d.y < 1e-4f;
}
}  // namespace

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
  // A finished move can leave a thing hanging where nothing holds it (a seed bag stopped in
  // the middle of its pour over a patch): kept like that, it would come back floating. It
  // goes home instead, as a thing let go over nothing does.
  for (auto* item : items) {
    bm::SceneObject& o = item->obj();
    if (o.isDestroying() || !o.activeInHierarchy() || dynamic_cast<AttacherObjects*>(item)) continue;  // tethered
    if (o.parent() && o.parent()->getComponentInParent<PlacingObjectData>()) continue;  // in a place, a hand or the panel's
    if (atItsStart(*item) || touchesFloor(o)) continue;
    if (auto* c = dynamic_cast<CharacterManager*>(item)) {
      if (!c->isInCharacterBar) c->ResetMyCharacter();
    } else {
      item->ResetMe();
    }
  }
}

void TidyUpHouse::declareFields(bm::Fields<TidyUpHouse>& f) { f.method("TidyUpTheHouse", &TidyUpHouse::TidyUpTheHouse); }

void TidyUpHouse::TidyUpTheHouse() {
  bm::roomMemory().forgetAll();
  const std::string here = bm::scenes().activeSceneName();
  if (bm::roomMemory().isRoom(here)) bm::scenes().loadScene(here);
}

}  // namespace game
