// SwitcherObject: object and particle modes, its sound, and the camera stop while pressed.
#include "game/activities/SwitcherObject.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/flow/StoredSettings.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"

namespace game {

// Flips a group of objects or a set of particle effects between on and off, together with a sound.
// onUpdate polls the pointer and sends each press to Tapped, which tests the switch's own box and
// calls switchOnce; CustomCallFromOthers reaches switchOnce without these tests. touchCount is the
// shared state and reads backwards: true means off, so the next switching turns things on. onStart
// must run before onEnable may restore sound and effects.
void SwitcherObject::declareFields(bm::Fields<SwitcherObject>& f) {
  f.field("isParticleSystemBased", &SwitcherObject::isParticleSystemBased)
      .field("arrayOfToTurnOn", &SwitcherObject::arrayOfToTurnOn)
      .field("isAlreadyOn", &SwitcherObject::isAlreadyOn)
      .field("arrayOfParticleSystems", &SwitcherObject::arrayOfParticleSystems)
      .field("isParticleLoopBased", &SwitcherObject::isParticleLoopBased)
      .field("tappingSound", &SwitcherObject::tappingSound)
      .field("audioSourceObject", &SwitcherObject::audioSourceObject)
      .field("touchCount", &SwitcherObject::touchCount)
      .method("CustomCallFromOthers", &SwitcherObject::CustomCallFromOthers);
}

void SwitcherObject::onStart() {
  // The thing is laid out switched on, so the first switching has to turn it off.
  if (isAlreadyOn) touchCount = false;
  audioSourceObject = getComponent<bm::AudioSource>();
  if (auto* box = getComponent<bm::BoxCollider2D>()) box->setTrigger(true);
  if (!audioSourceObject) {
    auto* src = obj().addComponent<bm::AudioSource>();
    src->playOnAwake = false;
    src->loop = true;
    src->volume = 0.3f;
    audioSourceObject = src;
  }
  started_ = true;
}

void SwitcherObject::onEnable() {
  // Only a tap sets isTapped. A switch driven through CustomCallFromOthers alone is not restored
  // here.
  if (!started_ || !isTapped) return;
  // Coming back (a room part shown again): the sound and effects take up the switch's state.
  auto* src = audioSourceObject.get();
  if (touchCount) {
    silence();
    for (auto& ps : arrayOfParticleSystems)
      if (ps) ps->stop();
  } else {
    if (src) src->play();
    for (auto& ps : arrayOfParticleSystems)
      if (ps) ps->play();
  }
}

void SwitcherObject::onUpdate() {
  auto& in = bm::input();
  if (in.pointerDown()) {
    if (bm::Camera* cam = bm::Camera::main()) {
      const bm::Vec2 p = in.pointerPosition();
      bm::Vec3 w = cam->screenToWorld({p.x, p.y, 0});
      w.z = 0;
      Tapped(w);
    }
  }
  if (in.pointerUp()) Up();
}

void SwitcherObject::Tapped(bm::Vec3 loc) {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame || ItemMover::selectedItem) return;
  auto* box = getComponent<bm::BoxCollider2D>();
  // Every switch sees every press, so this box test decides which one answers. Without a box it
  // never reacts to taps.
  if (!box || !box->bounds().contains2D({loc.x, loc.y})) return;
  CameraController::stop = true;
  switchOnce(true);
}

void SwitcherObject::CustomCallFromOthers() { switchOnce(false); }

void SwitcherObject::silence() {
  if (auto* src = audioSourceObject.get()) {
    src->stop();
    // The clip is dropped too; switchOnce assigns tappingSound again each time before it calls
    // play().
    src->clip = nullptr;
  }
}

void SwitcherObject::switchOnce(bool byTap) {
  auto* src = audioSourceObject.get();
  if (!isParticleSystemBased) {
    // With the loop flag the sound runs for as long as the switch is on. Without it, each
    // switching plays the sound once, on or off alike, provided the music setting is on.
    if (isParticleLoopBased) {
      if (touchCount) {
        if (src) {
          src->clip = tappingSound;
          src->play();
        }
      } else {
        silence();
      }
    } else if (readStoredSwitch(keys::Music) == 1 && src && tappingSound) {
      src->playOneShot(tappingSound);
    }
    // Each object flips from its own state, not from touchCount. A list with one lit and one dark
    // picture therefore swaps the two.
    for (auto& o : arrayOfToTurnOn)
      if (o) o->setActive(!o->activeSelf());
    touchCount = !touchCount;
    if (byTap) isTapped = true;
    return;
  }
  if (touchCount) {
    if (src) {
      src->clip = tappingSound;
      src->play();
    }
    for (auto& ps : arrayOfParticleSystems)
      if (ps) ps->play();
    if (isParticleLoopBased) {
      // A looping effect counts as on from here, so the next switching stops it. Without the loop
      // flag touchCount stays true, and each further switching sets the effects off again.
      touchCount = false;
      if (byTap) isTapped = true;
    } else if (!arrayOfParticleSystems.empty() && arrayOfParticleSystems.front()) {
      // The first system's duration times the sound for the whole set: with a duration of 2, the
      // sound is silenced after 2 seconds. An empty list or a missing first entry starts no timer.
      bm::startRoutine(this, TurnOffSoundAfterTime(arrayOfParticleSystems.front()->duration));
    }
    return;
  }
  // Reached only while touchCount is false, that is, when the effects are on or were laid out on.
  silence();
  for (auto& ps : arrayOfParticleSystems)
    if (ps) ps->stop();
  touchCount = true;
  if (byTap) isTapped = true;
}

bm::Routine SwitcherObject::TurnOffSoundAfterTime(float timer) {
  co_await bm::wait(timer);
  silence();
}

void SwitcherObject::Up() {
  auto& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  CameraController::stop = false;
}

}  // namespace game
