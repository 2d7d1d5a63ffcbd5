// Instrument playing while an instrument is held.
#include "game/world/PlacingObjectDataEventHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"

namespace game {

// Polls the area's first child each frame and picks the character's animation state from the name
// of what it holds. The check flag remembers that an instrument was playing.
void PlacingObjectDataEventHandler::declareFields(bm::Fields<PlacingObjectDataEventHandler>& f) {
  f.field("character", &PlacingObjectDataEventHandler::character);
}

void PlacingObjectDataEventHandler::onUpdate() {
  bm::SceneObject* point = obj().child(0);
  if (!point) return;
  // The playing state is asked for every frame while the instrument is held; asked again
  // while it already plays, it goes on rather than starting over (a restart every frame
  // would hold the character still on the clip's first key).
  auto play = [this](const char* state) {
    if (!character) return;
    auto* an = character->getComponent<bm::Animator>();
    if (an && !(an->currentState() == state && an->isPlaying())) an->play(state);
  };
  if (point->childCount() == 0) {
    if (!check) {
      check = true;
      play("Ideal Position");
    }
    return;
  }
  const std::string& held = point->child(0)->name();
  const char* state = held == "Guitar" ? "PlayGuitar" : held == "Baja" ? "PlayBaja" : nullptr;
  if (!state) return;
  check = true;
  play(state);
  check = false;
}

}  // namespace game
