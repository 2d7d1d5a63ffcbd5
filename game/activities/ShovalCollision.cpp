// ShovalCollision: the dig and cover sequences, five and four 0.5 s moves of the blade.
#include "game/activities/ShovalCollision.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/MudDigging.h"
#include "game/world/Interactable.h"

namespace game {

// Plays the shovel's work as a chain of tweens. Letting go of the shovel starts StartDigging,
// which waits, finds the patch and picks digging or covering; runSteps then calls itself from each
// finished move until the last one frees the shovel. Along the way the steps swap the patch's
// child pictures, show or hide the earth on the blade, and at the end switch the patch's areas for
// the next tool. Mud and working_ hold the patch and the busy state between callbacks.
void ShovalCollision::declareFields(bm::Fields<ShovalCollision>& f) {
  f.field("Shoval", &ShovalCollision::Shoval).field("DigSound", &ShovalCollision::DigSound);
}

void ShovalCollision::onStart() {
  if (auto* s = Shoval.get()) endedToken_ = s->OnTouchEnded.subscribe([this] { OnActionEnd(); });
}

void ShovalCollision::onDestroy() {
  if (auto* s = Shoval.get()) s->OnTouchEnded.unsubscribe(endedToken_);
}

void ShovalCollision::OnActionEnd() {
  // A drop while a sequence runs cannot happen (the shovel is not draggable then); if the
  // shovel is let go again anyway, the running sequence keeps it.
  if (working_) return;
  if (auto* s = Shoval.get()) s->isAllowToDrag = false;
  bm::startRoutine(this, StartDigging());
}

bm::Routine ShovalCollision::StartDigging() {
  co_await bm::wait(0.5f);
  auto* s = Shoval.get();
  if (!s) co_return;
  auto* mud = patchHolding(obj());
  if (!mud) {
    s->isAllowToDrag = true;
    co_return;
  }
  Mud = mud->object();
  s->isAllowToDrag = false;
  working_ = true;
  // isDigged alone chooses the sequence. It is set as the dig begins, so the next run on this
  // patch is a cover.
  if (!mud->isDigged) {
    mud->isDigged = true;
    runSteps(1, true);
  } else {
    runSteps(1, false);
  }
}

// Showing and hiding change only the alpha of the blade's child 0, which stays active. The sound
// plays both ways, so each sequence is heard twice: once on the scoop and once on the drop.
void ShovalCollision::earth(bool on) {
  auto* s = Shoval.get();
  if (!s) return;
  if (auto* e = firstChild(s->object()))
    if (auto* sr = e->getComponent<bm::SpriteRenderer>()) sr->color = bm::Color{1, 1, 1, on ? 1.0f : 0.0f};
  playEffect(DigSound);
}

// A negative earthOrder leaves the earth's sorting order as it is; the last covering step uses
// this.
void ShovalCollision::orders(int shovel, int earthOrder) {
  auto* s = Shoval.get();
  if (!s) return;
  if (auto* sr = s->getComponent<bm::SpriteRenderer>()) sr->sortingOrder = shovel;
  if (earthOrder >= 0)
    if (auto* e = firstChild(s->object()))
      if (auto* sr = e->getComponent<bm::SpriteRenderer>()) sr->sortingOrder = earthOrder;
}

namespace {
void showPatchChild(bm::SceneObject* mud, int i, bool on) {
  if (mud && i < mud->childCount()) mud->child(i)->setActive(on);
}
void setArea(const bm::Ref<bm::BoxCollider2D>& a, bool on) {
  if (auto* c = a.get()) c->setEnabled(on);
}
}  // namespace

// Steps count from 1, so step 1 reads entry 0 of the table. Digging takes 5 moves, 2.5 seconds;
// covering takes 4, 2 seconds. The work of a step is done when its move ends, not when it starts.
void ShovalCollision::runSteps(int step, bool digging) {
  static const bm::Vec3 kDig[5] = {{0.26f, 0.28f, 1}, {0, 0, 0}, {0.26f, 0.28f, 1}, {0.523f, -0.547f, 1}, {0, 0, 0}};
  // The last two targets are equal, so the fourth move only holds the blade still for half a
  // second before the patch becomes ready.
  static const bm::Vec3 kCover[4] = {{0.523f, -0.547f, 1}, {0.26f, 0.28f, 1}, {0, 0, 0}, {0, 0, 0}};
  const int count = digging ? 5 : 4;
  const bm::Vec3 to = digging ? kDig[step - 1] : kCover[step - 1];
  // The step data is captured by value because this call has returned by the time the move ends.
  // The patch and the shovel are looked up again from their handles at each step.
  bm::tweens().moveLocal(&obj(), to, 0.5f).onComplete([this, step, digging, count] {
    bm::SceneObject* mudObj = Mud.get();
    auto* mud = mudObj ? mudObj->getComponent<MudDigging>() : nullptr;
    auto* s = Shoval.get();
    if (digging) {
      switch (step) {
        case 1: orders(3, 4); break;
        case 2: showPatchChild(mudObj, 2, false); earth(true); break;
        case 3: orders(6, 7); break;
        case 4: showPatchChild(mudObj, 3, true); earth(false); break;
        default:
          orders(8, 9);
          if (mud) {
            setArea(mud->DigArea, false);
            setArea(mud->SeedArea, true);
          }
          break;
      }
    } else {
      switch (step) {
        case 1: showPatchChild(mudObj, 3, false); earth(true); break;
        case 2: break;
        case 3: showPatchChild(mudObj, 1, true); earth(false); break;
        default:
          orders(8, -1);
          if (mud) {
            setArea(mud->AfterDigArea, false);
            // Until this is set MudDigging::FlowerGrowing returns at once, so water has no effect
            // on uncovered seeds.
            mud->isReady = true;
          }
          break;
      }
    }
    if (step < count) {
      runSteps(step + 1, digging);
      return;
    }
    working_ = false;
    if (s) {
      s->isAllowToDrag = true;
      s->InteractedWith();
    }
  });
}

}  // namespace game
