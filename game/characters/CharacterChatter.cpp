// The characters' voices: what each moment says, and the rules that keep the voices few.
#include "game/characters/CharacterChatter.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/characters/CharacterManager.h"
#include "game/core/SoundManager.h"
#include "game/world/PlacingObjectData.h"

namespace game {

void CharacterChatter::declareFields(bm::Fields<CharacterChatter>& f) {
  f.field("characterNames", &CharacterChatter::characterNames)
      .field("seatedLines", &CharacterChatter::seatedLines)
      .field("dressedLines", &CharacterChatter::dressedLines)
      .field("lyingLines", &CharacterChatter::lyingLines)
      .field("yumLines", &CharacterChatter::yumLines)
      .field("thanksLines", &CharacterChatter::thanksLines)
      .field("lyingPoses", &CharacterChatter::lyingPoses)
      .field("foods", &CharacterChatter::foods)
      .field("gap", &CharacterChatter::gap);
}

double CharacterChatter::now() const { return bm::gameTime().unscaledTime(); }

void CharacterChatter::onStart() {
  auto& w = bm::world();
  for (auto* area : w.findObjectsOfType<PlacingObjectData>(true)) {
    bm::Ref<PlacingObjectData> ref(area);
    EventToken t = area->OnObjectPlaced.subscribe([this, ref](bm::SceneObject* point) {
      if (auto* a = ref.get()) onPlacedIn(*a, point);
    });
    areas_.emplace_back(ref, t);
  }
  for (auto* ch : w.findObjectsOfType<CharacterManager>(true)) {
    bm::Ref<CharacterManager> ref(ch);
    float longest = 0;
    for (const auto& v : ch->CharacterVoices)
      if (v) longest = std::max(longest, v->length);
    picks_.emplace_back(ref, ch->OnTouchDown.subscribe([this, longest] { heard(longest); }));
    clothes_.emplace_back(ref, ch->OnNewClothes.subscribe([this, ref] {
      if (auto* c = ref.get()) sayWhenFree(lineFor(c->obj().name(), Moment::dressed));
    }));
  }
}

void CharacterChatter::onDestroy() {
  for (auto& [a, t] : areas_)
    if (auto* P = a.get()) P->OnObjectPlaced.unsubscribe(t);
  for (auto& [c, t] : picks_)
    if (auto* C = c.get()) C->OnTouchDown.unsubscribe(t);
  for (auto& [c, t] : clothes_)
    if (auto* C = c.get()) C->OnNewClothes.unsubscribe(t);
  areas_.clear();
  picks_.clear();
  clothes_.clear();
}

bm::AudioClipPtr CharacterChatter::lineFor(const std::string& characterName, Moment m) const {
  const auto it = std::find(characterNames.begin(), characterNames.end(), characterName);
  if (it == characterNames.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - characterNames.begin());
  const std::vector<bm::AudioClipPtr>* lines = nullptr;
  switch (m) {
    case Moment::seated: lines = &seatedLines; break;
    case Moment::dressed: lines = &dressedLines; break;
    case Moment::laidDown: lines = &lyingLines; break;
    case Moment::ate: lines = &yumLines; break;
    case Moment::handed: lines = &thanksLines; break;
  }
  return i < lines->size() ? (*lines)[i] : nullptr;
}

bool CharacterChatter::isFood(const std::string& name) const {
  for (const auto& f : foods)
    if (!f.empty() && name.compare(0, f.size(), f) == 0) return true;
  return false;
}

void CharacterChatter::heard(float length) {
  const double t = now();
  lastStart_ = t;
  busyUntil_ = std::max(busyUntil_, t + static_cast<double>(length));
}

bool CharacterChatter::say(const bm::AudioClipPtr& line) {
  if (!line) return false;
  const double t = now();
  if (t < busyUntil_ || t - lastStart_ < static_cast<double>(gap) || line.get() == last_) return false;
  auto* sm = SoundManager::instance.get();
  auto* channel = sm ? sm->effectSource.get() : nullptr;
  if (!channel) return false;
  channel->playOneShot(line);
  lastStart_ = t;
  busyUntil_ = t + static_cast<double>(line->length);
  last_ = line.get();
  return true;
}

void CharacterChatter::sayWhenFree(const bm::AudioClipPtr& line) {
  if (!line || say(line)) return;
  if (line.get() == last_) return;  // the same line again is never said, later or now
  waiting_ = line;
  waitingUntil_ = now() + static_cast<double>(gap);
}

void CharacterChatter::onUpdate() {
  if (!waiting_) return;
  if (now() > waitingUntil_) {
    waiting_ = nullptr;
    return;
  }
  if (say(waiting_)) waiting_ = nullptr;
}

// Something landed on a point of `area`: a character on a seat or a bed, or a thing in a
// character's hand.
void CharacterChatter::onPlacedIn(PlacingObjectData& area, bm::SceneObject* point) {
  if (!point || point->childCount() == 0) return;
  bm::SceneObject* placed = point->child(point->childCount() - 1);
  if (auto* ch = placed->getComponent<CharacterManager>()) {
    const bool bed = area.clipToPlay && std::find(lyingPoses.begin(), lyingPoses.end(), area.clipToPlay->name) !=
                                            lyingPoses.end();
    sayWhenFree(lineFor(ch->obj().name(), bed ? Moment::laidDown : Moment::seated));
    return;
  }
  // A hand is an area inside a character.
  auto* holder = area.obj().parent() ? area.obj().parent()->getComponentInParent<CharacterManager>() : nullptr;
  if (!holder) return;
  sayWhenFree(lineFor(holder->obj().name(), isFood(placed->name()) ? Moment::ate : Moment::handed));
}

}  // namespace game
