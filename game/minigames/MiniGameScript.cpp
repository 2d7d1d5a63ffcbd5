// The shadow puzzle's controller: the pieces' drag behaviours, the count and the win.
#include "game/minigames/MiniGameScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/SoundManager.h"
#include "game/minigames/MiniGameFlow.h"
#include "game/minigames/ObjectDragScript.h"

namespace game {

namespace {
// Which shadow each piece belongs to (by the piece's object name), in the order they are
// looked up, and the line logged on a match.
struct PieceRule {
  const char* name;
  // A pointer to a member rather than an object: the table is shared and constant, while the
  // shadow itself is read from whichever MiniGameScript does the lookup.
  bm::ObjectRef MiniGameScript::*shadow;
  const char* logLine;
};
// Names are compared exactly, capitals included, so "skull6" matches and "Skull6" does not. The
// numbers do not run in step with the rows: skull8 goes to Skull8Shadow and Ghost to Skull7Shadow.
const PieceRule kPieces[] = {
    {"Skull", &MiniGameScript::Skull1Shadow, "Skull Drag"},
    {"EyesPatila", &MiniGameScript::Skull2Shadow, "EyesPatila Drag"},
    {"Hat", &MiniGameScript::Skull3Shadow, "Hat Drag"},
    {"ColorEye", &MiniGameScript::Skull4Shadow, "Hat Drag"},
    {"Spider", &MiniGameScript::Skull5Shadow, "Spider Drag"},
    {"skull6", &MiniGameScript::Skull6Shadow, "SkullDrag6 Drag"},
    {"skull8", &MiniGameScript::Skull8Shadow, "SkullDrag6 Drag"},
    {"Ghost", &MiniGameScript::Skull7Shadow, "Ghost Drag"},
    {"Pumpkin", &MiniGameScript::Skull9Shadow, "Pumpkin Drag"},
};
}  // namespace

void MiniGameScript::declareFields(bm::Fields<MiniGameScript>& f) {
  f.field("Skull1Shadow", &MiniGameScript::Skull1Shadow)
      .field("Skull2Shadow", &MiniGameScript::Skull2Shadow)
      .field("Skull3Shadow", &MiniGameScript::Skull3Shadow)
      .field("Skull4Shadow", &MiniGameScript::Skull4Shadow)
      .field("Skull5Shadow", &MiniGameScript::Skull5Shadow)
      .field("Skull6Shadow", &MiniGameScript::Skull6Shadow)
      .field("Skull7Shadow", &MiniGameScript::Skull7Shadow)
      .field("Skull8Shadow", &MiniGameScript::Skull8Shadow)
      .field("Skull9Shadow", &MiniGameScript::Skull9Shadow)
      .field("SkullObj", &MiniGameScript::SkullObj)
      .field("EyesPatila", &MiniGameScript::EyesPatila)
      .field("Hat", &MiniGameScript::Hat)
      .field("ColorEye", &MiniGameScript::ColorEye)
      .field("Spider", &MiniGameScript::Spider)
      .field("SkullObj6", &MiniGameScript::SkullObj6)
      .field("SkullObj8", &MiniGameScript::SkullObj8)
      .field("Pumpkin", &MiniGameScript::Pumpkin)
      .field("Ghost", &MiniGameScript::Ghost)
      .field("RePlayBtn", &MiniGameScript::RePlayBtn)
      .field("BackButton", &MiniGameScript::BackButton)
      .field("buttonCounter", &MiniGameScript::buttonCounter)
      .field("winParticle", &MiniGameScript::winParticle)
      .method("ButtonCall", &MiniGameScript::ButtonCall)
      .move("HallScene", &MiniGameScript::HallScene, "HallScene")
      .method("ReplYA", &MiniGameScript::ReplYA);
}

void MiniGameScript::onStart() {
  applyStoredSwitches();
  bm::logDebug("Check Drag Applied");
  // An empty reference is skipped, and a piece that already carries the drag behaviour gets no
  // second one: each behaviour keeps its own matched flag, so two on one piece could count the
  // same match twice.
  for (bm::ObjectRef* piece : {&SkullObj, &EyesPatila, &Hat, &ColorEye, &Spider, &SkullObj6, &SkullObj8, &Pumpkin, &Ghost})
    if (bm::SceneObject* o = piece->get(); o && !o->getComponent<ObjectDragScript>()) o->addComponent<ObjectDragScript>();
  sceneStartPromptCalls();
}

// A nullptr can also mean a known name whose shadow reference is empty. In that case logLine has
// been written all the same, so test the returned pointer and not the line.
bm::SceneObject* MiniGameScript::shadowFor(const std::string& pieceName, const char** logLine) const {
  for (const PieceRule& r : kPieces)
    if (pieceName == r.name) {
      if (logLine) *logLine = r.logLine;
      return (this->*r.shadow).get();
    }
  return nullptr;
}

// ObjectDragScript calls this after each match, once it has raised buttonCounter. The test is for
// exactly 9: at 8 it returns, at 9 the win runs. The count must therefore go up one at a time,
// with one call for each step, or the win could be skipped or played twice.
void MiniGameScript::ButtonCall() {
  if (buttonCounter != 9) return;
  if (auto* ps = winParticle.get()) ps->play();
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->winSound);
  bm::startRoutine(this, showButtons());
}

bm::Routine MiniGameScript::showButtons() {
  // Only this routine waits here; ButtonCall has already returned. The buttons are looked up after
  // the wait, so a reference that is empty by then is simply passed over.
  co_await bm::wait(1.0f);
  if (auto* b = BackButton.get()) b->setActive(true);
  if (auto* b = RePlayBtn.get()) b->setActive(true);
}

void MiniGameScript::HallScene() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->NormalButtonSound);
  GoThroughLoadingMenu("HallScene");
}

void MiniGameScript::ReplYA() {
  if (auto* s = SoundManager::instance.get()) s->PlayEffect(s->NormalButtonSound);
  ReplayScene();
}

}  // namespace game
