// The characters' voices: each character answers what the child does with it in its own
// voice — a comfy sigh when seated, an "ooh" at new clothes, a yawn when laid on a bed,
// "yum" when it is handed something to eat and a thank-you for anything else it is handed.
// (Its giggle, "wheee" or hello when it is picked up is the hand's, which already says one.)
//
// One chatter per room, in the room kit. It only listens: to every placing area's "placed"
// (a character on a seat or a bed, a thing on a character's hand), to every character's new
// clothes and pick. The rules for a small child's ear: never two lines at once, never the
// same line twice in a row, and at most one line every `gap` seconds. A moment that comes
// inside the gap (a character seated a moment after the hand's pick voice) waits for its
// turn, at most one gap; a newer moment replaces a waiting one, so a line never answers
// something long past.
//
// The lines are authored per character, in the order of `characterNames` (the characters'
// object names): each list holds one line per character, and an empty entry says nothing.
// Lines play on the room's effect channel, so the sound switch applies to them as to every
// other effect.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/core/GameEvent.h"

namespace game {

class CharacterManager;
class PlacingObjectData;

class CharacterChatter : public bm::Behaviour {
 public:
  std::vector<std::string> characterNames;
  std::vector<bm::AudioClipPtr> seatedLines;
  std::vector<bm::AudioClipPtr> dressedLines;
  std::vector<bm::AudioClipPtr> lyingLines;
  std::vector<bm::AudioClipPtr> yumLines;
  std::vector<bm::AudioClipPtr> thanksLines;
  // A place whose pose is one of these clips is a bed: lying down, not sitting.
  std::vector<std::string> lyingPoses;
  // Things to eat, by the start of their object's name (a dispenser's copies keep it).
  std::vector<std::string> foods;
  float gap = 1.5f;  // seconds from the start of one line to the start of the next

  enum class Moment { seated, dressed, laidDown, ate, handed };

  static void declareFields(bm::Fields<CharacterChatter>& f);

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  // The line a character says at a moment, or nullptr (an unknown character, no line).
  bm::AudioClipPtr lineFor(const std::string& characterName, Moment m) const;
  // Says `line` now if the rules allow; true when it was said.
  bool say(const bm::AudioClipPtr& line);
  // Says `line` now, or once the rules allow within one gap (replacing any line waiting).
  void sayWhenFree(const bm::AudioClipPtr& line);
  // A voice that is not the chatter's (the hand's pick voice) started now and lasts `length`.
  void heard(float length);

 private:
  void onPlacedIn(PlacingObjectData& area, bm::SceneObject* point);
  bool isFood(const std::string& name) const;
  double now() const;

  std::vector<std::pair<bm::Ref<PlacingObjectData>, EventToken>> areas_;
  std::vector<std::pair<bm::Ref<CharacterManager>, EventToken>> picks_;
  std::vector<std::pair<bm::Ref<CharacterManager>, EventToken>> clothes_;
  double lastStart_ = -1e9;  // unscaled seconds
  double busyUntil_ = -1e9;
  const bm::AudioClip* last_ = nullptr;
  bm::AudioClipPtr waiting_;
  double waitingUntil_ = 0;
};

}  // namespace game
