// The room's memory: every room is found again as the child left it, across rooms and across
// restarts.
//
// When a room has been built and its behaviours have started (its first frame, before physics),
// the memory takes note of how the room starts: for every object of the scene, its parent,
// local transform and active flag, and for every component its enabled flag (not a
// behaviour's: switching one off is a pause of the moment) and the fields its type keeps (TypeInfo::keptFields: a "kept" declaration beside the type's fields). Then
// it puts back what the room's file says differed from that start when the child left it;
// behaviours the restore switched on start there and then, and get their kept fields after
// their start, so the room's first frame already shows the room as it was left.
// Leaving the room (and the program stopping or going to the background) writes what differs
// now, so a room left untouched has a nearly empty file.
//
// Objects are named by their path in the scene as built (a name shared by siblings takes
// "#2", "#3", ...), never by where they stand now, so an item carried onto a tray's point is
// still found under the name it was laid out with. Place (parent and local transform) is kept
// for objects whose components keep it (items, Fields::keepsPlace) and for any object carried
// under another parent; an item's place is its one parent, so it can never be in two places.
// Objects destroyed in play stay gone; objects made in play (copies, dispensed things) are not
// remembered.
//
// The screen's own things (every object under a UI canvas) are never kept.
//
// Running animations and sounds are not kept: they start at rest, and a type that must show
// its kept state (a lit fire) does so in its afterRestore operation.
//
// File rooms/NAME.txt in the data folder:
//   boomanor-room 1
//   {"objects": {...}}                 one line of JSON
//   end <bytes of the JSON line> <checksum of it, 8 hex digits>
// written like the settings store (engine/settings/StoreFile.h). A damaged, cut short, too
// large or older file is said once in the log, kept aside as NAME.txt.damaged (.2, ...) and
// the room starts fresh; the other rooms and the settings are untouched. A record naming an
// object, component or field the room no longer has is skipped with a debug line.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace bm {

class RoomMemory : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Rooms;
  using Json = nlohmann::json;

  static constexpr const char* kHeader = "boomanor-room 1";
  static constexpr const char* kFolderName = "rooms";
  // The busiest room writes a few kilobytes; anything this big is not ours.
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  // The data folder (the settings store's); "" remembers nothing (the default, so tests
  // and tools that load scenes never write). A throw-away folder skips the syncs.
  void setFolder(std::string folder, bool throwAway = false);
  const std::string& folder() const { return folder_; }
  // The scenes that are rooms; no other scene is remembered.
  void setRooms(std::vector<std::string> names);
  bool isRoom(std::string_view scene) const;
  // Where the room's file is ("" without a folder or for a name that is not a room).
  std::string filePath(std::string_view room) const;

  // Called before every save: the game brings what is moving to rest (an item in the finger
  // goes home), so a room is never kept half-way through a move.
  void setBeforeSave(std::function<void()> f) { beforeSave_ = std::move(f); }

  // Writes the current room now (when it is a room whose start was noted). False when the
  // write failed (logged; the file on disk stays as it was).
  bool saveNow();
  // Tidy up the house: every room back to its start. Deletes every room's file; the room
  // shown now (if any) is not written when it is left, so it too starts fresh next time.
  void forgetAll();
  // True once the current room's start is noted (its first frame has run).
  bool remembering() const { return !room_.empty(); }
  const std::string& currentRoom() const { return room_; }

  // What differs from the room's start now: {"objects": {...}}.
  Json capture();
  // Puts back a capture taken in the same room (the room must be at its start).
  void restore(const Json& body);
  // The names of the objects the room had at its start (in creation order), for checks.
  std::vector<std::pair<std::string, SceneObject*>> startObjects() const;

  // The file's text form; parse says what is wrong.
  static std::string format(const Json& body);
  static bool parse(std::string_view text, Json& body, std::string& why);

  void onPhase(Phase p) override;
  void onSceneLeaving() override;
  void onSceneEntered() override;
  void onAppStopping() override;

 private:
  struct CompNote {
    std::weak_ptr<Component> c;
    std::string key;  // "TypeName", "TypeName#2"
    bool enabled = true;
    std::vector<Json> kept;  // one per kept field of its type
  };
  struct ObjNote {
    ObjectRef o;
    std::string key;
    std::string parentKey;  // "" for a root
    Vec3 pos, scale;
    Quat rot;
    bool active = true;
    bool keepsPlace = false;
    std::vector<CompNote> comps;
  };
  // Kept fields of a component that has not started yet (on an object switched on by the
  // restore): put back once its own start has run, so the start cannot undo them.
  struct Pending {
    std::weak_ptr<Component> c;
    Json fields;
  };

  void noteStart();
  void enterRoom(const std::string& room);
  // Kept fields of components whose start has run since the restore: put back, then their
  // afterRestore.
  void applyPending();
  bool readRoomFile(const std::string& room, Json& body);
  void applyFields(Component& c, const Json& fields, const std::string& where, bool callAfterRestore);
  std::string keyOf(const SceneObject* o) const;  // "" when the object is not one of the start
  SceneObject* objectOf(const std::string& key) const;

  std::string folder_;
  bool throwAway_ = false;
  std::unordered_set<std::string> rooms_;
  std::function<void()> beforeSave_;

  std::string entering_;  // a room built this frame, noted on its first frame
  std::string room_;      // the room whose start is noted
  bool forgotten_ = false;  // tidied up while in it: not written on the way out
  std::vector<ObjNote> notes_;
  std::unordered_map<std::string, size_t> byKey_;
  std::unordered_map<const SceneObject*, size_t> byObject_;
  std::vector<Pending> pending_;
};

inline RoomMemory& roomMemory() { return Engine::get().service<RoomMemory>(); }

}  // namespace bm
