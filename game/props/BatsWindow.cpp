// The window's two shows. Taps never wait for a show to end: a tap in the middle starts the
// other show at once, and each show finishes what it started.
#include "game/props/BatsWindow.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Switches a window between open and shut, with countBats telling which show the next tap starts.
// Both shows pass the eyes through the same fade chain, to 1 or to 0, and finish in its callback.
// The wind and bat loops are held in this object's name and released by the closing show.
void BatsWindow::declareFields(bm::Fields<BatsWindow>& f) {
  f.field("openWindow", &BatsWindow::openWindow)
      .field("closewindow", &BatsWindow::closewindow)
      .field("eye1", &BatsWindow::eye1)
      .field("eye2", &BatsWindow::eye2)
      .field("eye3", &BatsWindow::eye3)
      .field("eye4", &BatsWindow::eye4)
      .field("countBats", &BatsWindow::countBats)
      .field("batsParticle", &BatsWindow::batsParticle);
}

void BatsWindow::onPointerDown() {
  if (props::uiHoldsInput()) return;
  props::clickIndication();
  // Other objects carrying this script still give the click indication but have no show.
  if (obj().name() != "WindowClose") return;
  bm::Ref<BatsWindow> self(this);
  auto* sr = getComponent<bm::SpriteRenderer>();
  if (countBats == 0) {
    props::playEffect(&SoundManager::GlassWindow);
    if (sr) sr->sprite = openWindow;
    props::holdLoop(PropLoop::Wind, this, props::clipOf(&SoundManager::windSound));
    // Flipped before the eyes have faded in, so a tap during the fade already takes the closing
    // branch.
    countBats = 1;
    props::fadeChain({eye1, eye2, eye3, eye4}, 1, 0.5f, [self] {
      auto* me = self.get();
      if (!me) return;
      if (auto* ps = me->batsParticle.get()) ps->play();
      // The bats and their sound wait for the chain's callback, while the wind and the open
      // picture come at once.
      props::holdLoop(PropLoop::Bat, me, props::clipOf(&SoundManager::BatsSound));
    });
  } else if (countBats == 1) {
    countBats = 0;
    props::fadeChain({eye1, eye2, eye3, eye4}, 0, 0.5f, [self] {
      auto* me = self.get();
      if (!me) return;
      props::releaseLoop(PropLoop::Wind, me);
      if (auto* ps = me->batsParticle.get()) ps->stop();
      // The shut picture is set after the eyes have faded out; setting it at the tap would show a
      // closed window with eyes still lit.
      if (auto* s = me->getComponent<bm::SpriteRenderer>()) s->sprite = me->closewindow;
      props::releaseLoop(PropLoop::Bat, me);
    });
  }
}

void BatsWindow::onPointerUp() { GameManager::Instance(); }

}  // namespace game
