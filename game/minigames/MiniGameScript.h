// The shadow puzzle: nine pieces, each dragged onto its own shadow. At scene start the game
// gives every piece its drag behaviour; each match counts, and the ninth match wins (the win
// effect, then the back and replay buttons after a second).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"

namespace game {

class MiniGameScript : public bm::Behaviour {
 public:
  bm::ObjectRef Skull1Shadow, Skull2Shadow, Skull3Shadow, Skull4Shadow, Skull5Shadow, Skull6Shadow, Skull7Shadow,
      Skull8Shadow, Skull9Shadow;
  bm::ObjectRef SkullObj, EyesPatila, Hat, ColorEye, Spider, SkullObj6, SkullObj8, Pumpkin, Ghost;
  bm::ObjectRef RePlayBtn;
  bm::ObjectRef BackButton;
  int buttonCounter = 0;
  bm::Ref<bm::ParticleSystem> winParticle;

  static void declareFields(bm::Fields<MiniGameScript>& f);

  void onStart() override;

  void ButtonCall();
  void HallScene();
  void ReplYA();

  // The shadow that belongs to a piece of that name, and the line logged when it matches;
  // nullptr for a name that is not one of the nine.
  bm::SceneObject* shadowFor(const std::string& pieceName, const char** logLine = nullptr) const;

 private:
  bm::Routine showButtons();
};

}  // namespace game
