// SeedBag: the tip over the hole, the seeds, and the flower chosen.
#include "game/activities/SeedBag.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/MudDigging.h"
#include "game/world/Interactable.h"

namespace game {

// Runs the sowing as a chain started by the bag's OnTouchEnded: a short wait, a look for the
// patch, a tip with the seeds pouring, a turn upright, then seedsDone, which sets the flower's
// picture and hands the patch over to the shovel. Dragging is off from the drop until the chain
// ends or finds no patch. Mud carries the patch from the routine to the tween callbacks.
void SeedBag::declareFields(bm::Fields<SeedBag>& f) {
  f.field("numberOfBag", &SeedBag::numberOfBag).field("SeedSound", &SeedBag::SeedSound);
}

void SeedBag::onStart() {
  Bag = getComponent<Interactable>();
  if (auto* b = Bag.get()) endedToken_ = b->OnTouchEnded.subscribe([this] { OnActionEnd(); });
}

void SeedBag::onDestroy() {
  if (auto* b = Bag.get()) b->OnTouchEnded.unsubscribe(endedToken_);
}

void SeedBag::OnActionEnd() {
  if (working_) return;
  if (auto* b = Bag.get()) b->isAllowToDrag = false;
  bm::startRoutine(this, StartSeeding());
}

namespace {
bm::ParticleSystem* seedEffect(bm::SceneObject* bag) {
  auto* c = firstChild(bag);
  return c ? c->getComponent<bm::ParticleSystem>() : nullptr;
}
}  // namespace

// Over a patch the run takes 3.5 seconds: 0.5 waiting, 0.5 tipping, 2 pouring and 0.5 turning
// back.
bm::Routine SeedBag::StartSeeding() {
  co_await bm::wait(0.5f);
  auto* b = Bag.get();
  if (!b) co_return;
  auto* mud = patchHolding(obj());
  if (!mud) {
    b->isAllowToDrag = true;
    co_return;
  }
  Mud = mud->object();
  mud->isSeeded = true;
  working_ = true;
  rotateZShort(&obj(), -95, 0.5f);
  bm::tweens().moveLocal(&obj(), {-0.646f, 0.49f, 0}, 0.5f).onComplete([this] {
    if (auto* ps = seedEffect(&obj())) ps->play();
    playEffect(SeedSound);
    float from = obj().eulerAngles().z;
    // Takes the upright angle nearest to the current one: at 265 the target is 360, 95 degrees
    // away, rather than 0, which is 265 away.
    bm::tweens()
        .rotate(&obj(), {0, 0, from > 180 ? 360.0f : 0.0f}, 0.5f)
        .setDelay(2.0f)
        .onStart([this] {
          if (auto* ps = seedEffect(&obj())) ps->stop();
        })
        .onComplete([this] { seedsDone(); });
  });
}

void SeedBag::seedsDone() {
  working_ = false;
  auto* mudObj = Mud.get();
  if (auto* mud = mudObj ? mudObj->getComponent<MudDigging>() : nullptr) {
    // A bag number outside FlowerImage leaves the flower's sprite as it was, and the patch still
    // moves on to being covered.
    if (auto* f = mud->Flower.get())
      if (auto* sr = f->getComponent<bm::SpriteRenderer>())
        if (numberOfBag >= 0 && numberOfBag < static_cast<int>(mud->FlowerImage.size()))
          sr->sprite = mud->FlowerImage[static_cast<size_t>(numberOfBag)];
    if (auto* c = mud->SeedArea.get()) c->setEnabled(false);
    if (auto* c = mud->AfterDigArea.get()) c->setEnabled(true);
  }
  if (auto* b = Bag.get()) {
    b->isAllowToDrag = true;
    b->InteractedWith();
  }
}

}  // namespace game
