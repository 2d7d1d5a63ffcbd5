// The small fire's tap.
#include "game/props/FirePlace.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {

// Toggles one fire between burning and out, with fireCount as the state the room keeps. A tap
// flips it, scales the flames over half a second and takes or gives up this prop's hold on the
// shared Fire loop. After a restore, showKeptFire sets scale and sound again from fireCount.
void FirePlace::declareFields(bm::Fields<FirePlace>& f) {
  f.field("fireParticle", &FirePlace::fireParticle)
      .field("fireCount", &FirePlace::fireCount)
      .field("litScale", &FirePlace::litScale)
      .keep({"fireCount"})
      .afterRestore(&FirePlace::showKeptFire);
}

void FirePlace::showKeptFire() {
  if (fireCount != 1) return;
  if (auto* fire = fireParticle.get()) fire->setLocalScale(litScale);
  props::holdLoop(PropLoop::Fire, this, props::clipOf(&SoundManager::FireSound));
}

void FirePlace::onPointerDown() {
  props::clickIndication();
  if (obj().name() != "Wood") return;
  auto* fire = fireParticle.get();
  if (fireCount == 0) {
    props::log(" Ghost Hands :0");
    props::holdLoop(PropLoop::Fire, this, props::clipOf(&SoundManager::FireSound));
    if (fire) bm::tweens().scale(fire, litScale, 0.5f).setEase(bm::Ease::Linear);
    // Changes at once, not when the tween ends, so a tap while the flames are still growing
    // already puts the fire out.
    fireCount = 1;
  } else if (fireCount == 1) {
    props::log(" Ghost Hands :1");
    props::releaseLoop(PropLoop::Fire, this);
    if (fire) bm::tweens().scale(fire, {0, 0, 0}, 0.5f).setEase(bm::Ease::Linear);
    fireCount = 0;
  }
}

void FirePlace::onPointerUp() { GameManager::Instance(); }

}  // namespace game
