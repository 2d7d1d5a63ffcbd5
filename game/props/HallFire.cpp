// The hall fire's tap. The counter changes only when the last flame has grown or gone, so a
// tap in the middle of a chain starts the same chain again.
#include "game/props/HallFire.h"

#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"
#include "game/core/PlayMoments.h"

namespace game {
namespace {

// Scales each flame in turn (a missing one is skipped), then `done`.
void scaleChain(std::vector<bm::ObjectRef> flames, bm::Vec3 to, std::function<void()> done) {
  while (!flames.empty() && !flames.front().get()) flames.erase(flames.begin());
  // The end of the recursion. If no flame is left from the start, `done` runs at once, still
  // inside the tap.
  if (flames.empty()) {
    if (done) done();
    return;
  }
  auto* first = flames.front().get();
  // The pointer to the flame is taken before this, because erasing moves the next reference into
  // the front slot.
  flames.erase(flames.begin());
  // The closure owns the remaining flames, and each link looks them up afresh, so one that
  // disappears while an earlier flame scales is skipped. Three present flames take 3 x 0.5 = 1.5 s
  // before `done`.
  bm::tweens().scale(first, to, 0.5f).setEase(bm::Ease::Linear).onComplete(
      [rest = std::move(flames), to, done = std::move(done)]() mutable { scaleChain(std::move(rest), to, std::move(done)); });
}

}  // namespace

void HallFire::declareFields(bm::Fields<HallFire>& f) {
  f.field("fireParticle1", &HallFire::fireParticle1)
      .field("fireParticle2", &HallFire::fireParticle2)
      .field("fireParticle3", &HallFire::fireParticle3)
      .field("fireCount", &HallFire::fireCount)
      .field("litScale", &HallFire::litScale)
      .keep({"fireCount"})
      .afterRestore(&HallFire::showKeptFire);
}

void HallFire::showKeptFire() {
  if (fireCount != 1) return;
  // Sets the scale directly instead of running the chain, so a restored fire doesn't light itself
  // again or report fireLit a second time.
  for (auto* flame : {fireParticle1.get(), fireParticle2.get(), fireParticle3.get()})
    if (flame) flame->setLocalScale(litScale);
  props::holdLoop(PropLoop::Fire, this, props::clipOf(&SoundManager::FireSound));
}

void HallFire::onPointerDown() {
  props::clickIndication();
  if (obj().name() != "wood1") return;
  props::log("Click Indication 222");
  // The chain ends well after this tap returns, so its callbacks hold a handle and check it rather
  // than capture `this`.
  bm::Ref<HallFire> self(this);
  if (fireCount == 0) {
    props::log(" Ghost Hands :0");
    // The crackle starts with the first flame, before fireCount changes. A repeated tap during the
    // chain comes through here again, but holdLoop keeps a single entry per prop.
    props::holdLoop(PropLoop::Fire, this, props::clipOf(&SoundManager::FireSound));
    scaleChain({fireParticle1, fireParticle2, fireParticle3}, litScale, [self] {
      auto* me = self.get();
      if (!me) return;
      me->fireCount = 1;
      PlayMoments::activityDone(me->obj().position(), ActivityDone::fireLit);
    });
  } else if (fireCount == 1) {
    props::log(" Ghost Hands :1");
    scaleChain({fireParticle1, fireParticle2, fireParticle3}, {0, 0, 0}, [self] {
      auto* me = self.get();
      if (!me) return;
      // Let go only after the last flame has shrunk, so the crackle lasts through the whole chain.
      props::releaseLoop(PropLoop::Fire, me);
      me->fireCount = 0;
    });
  }
}

void HallFire::onPointerUp() { GameManager::Instance(); }

}  // namespace game
