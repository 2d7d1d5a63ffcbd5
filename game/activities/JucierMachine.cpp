// JucierMachine: the tap that starts juicing, the fade-in, and the jug's tilt and stream.
#include "game/activities/JucierMachine.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/activities/LockerObject.h"
#include "game/core/SoundManager.h"
#include "game/world/Interactable.h"

namespace game {

void JucierMachine::declareFields(bm::Fields<JucierMachine>& f) {
  f.field("myChild", &JucierMachine::myChild)
      .field("JucierChild", &JucierMachine::JucierChild)
      .field("button", &JucierMachine::button)
      .field("Cap", &JucierMachine::Cap)
      .field("juiceLayer", &JucierMachine::juiceLayer)
      .field("JUG", &JucierMachine::JUG)
      .field("JUGCollider", &JucierMachine::JUGCollider)
      .field("jucieLayeimages", &JucierMachine::jucieLayeimages)
      .field("jucieGlassLayerimages", &JucierMachine::jucieGlassLayerimages)
      .field("ParticleColor", &JucierMachine::ParticleColor)
      .field("setLayer", &JucierMachine::setLayer)
      .field("isEmpty", &JucierMachine::isEmpty)
      .field("pouring", &JucierMachine::pouring)
      .field("JucierSound", &JucierMachine::JucierSound)
      .field("PourSound", &JucierMachine::PourSound)
      .method("StartFilling", &JucierMachine::StartFilling)
      .method("StopFilling", &JucierMachine::StopFilling)
      // Whether the jug holds juice, and which (its picture and height are the juice layer's own).
      .keep({"isEmpty", "setLayer"})
      .afterRestore(&JucierMachine::showKeptJuice);
}

void JucierMachine::showKeptJuice() {
  // At rest: not juicing, whatever the record caught of a juicing under way.
  if (auto* b = button.get()) b->flipX = false;
  if (auto* box = myCollider.get()) box->setEnabled(true);
  if (auto* ps = pouring.get())
    if (setLayer >= 0 && setLayer < static_cast<int>(ParticleColor.size()))
      ps->startColor = ParticleColor[static_cast<size_t>(setLayer)];
}

int JucierMachine::fruitKind(const std::string& tag) {
  if (tag == "Apple") return 0;
  if (tag == "Banana") return 1;
  if (tag == "Orange") return 2;
  if (tag == "Melon") return 3;
  if (tag == "Grapes") return 4;
  return -1;
}

void JucierMachine::onStart() {
  myCollider = getComponent<bm::BoxCollider2D>();
  isEmpty = true;
  if (auto* juice = juiceSprite()) setLayerHeight(juice, layerHeight(juice));
}

void JucierMachine::onDestroy() {
  if (streaming_)
    if (auto* s = SoundManager::instance.get()) s->StopLoop();
}

bm::SpriteRenderer* JucierMachine::juiceSprite() const {
  return juiceLayer ? juiceLayer->getComponent<bm::SpriteRenderer>() : nullptr;
}

bm::Collider* JucierMachine::jugBox() const {
  auto* pic = JUG.get();
  return pic && pic->parent() ? pic->parent()->getComponent<bm::BoxCollider2D>() : nullptr;
}

void JucierMachine::onUpdate() {
  auto& in = bm::input();
  if (in.pointerDown()) {
    bm::Vec3 p;
    if (!pointerWorldPoint(p)) return;
    auto* box = myCollider.get();
    bm::SceneObject* fruit = firstChild(JucierChild.get());
    if (box && box->enabled() && insideBounds(box, p) && firstChild(myChild.get()) && fruit && isEmpty && !juicing_)
      startJuicing(fruit);
    if (insideBounds(jugBox(), p))
      if (auto* spout = JUGCollider.get()) spout->setActive(true);
  }
  if (in.pointerUp()) {
    bm::Vec3 p;
    if (!pointerWorldPoint(p)) return;
    if (insideBounds(jugBox(), p))
      if (auto* spout = JUGCollider.get()) spout->setActive(false);
  }
}

void JucierMachine::startJuicing(bm::SceneObject* fruit) {
  if (auto* box = myCollider.get()) box->setEnabled(false);
  juicing_ = true;
  playEffect(JucierSound);
  auto* juice = juiceSprite();
  if (juice) {
    juice->color = bm::Color{1, 1, 1, 0};
    setLayerHeight(juice, kFullJug);
  }
  // A fruit of no known kind keeps the kind the jug had.
  const int kind = fruitKind(fruit->tag());
  if (kind >= 0) setLayer = kind;
  if (juice && setLayer >= 0 && setLayer < static_cast<int>(jucieLayeimages.size()))
    juice->sprite = jucieLayeimages[static_cast<size_t>(setLayer)];
  if (auto* b = button.get()) b->flipX = true;
  fruit_ = fruit;
  jug_ = firstChild(myChild.get());
  if (auto* jug = jug_.get())
    if (auto* item = jug->getComponent<Interactable>()) item->isAllowToDrag = false;
  if (auto* cap = Cap.get()) {
    cap->CurrentState(lockerState::close);
    cap->setEnabled(false);
  }
  if (juice)
    bm::tweens().color(juice, bm::Color{1, 1, 1, 1}, 2.0f).onComplete([this] { juiceDone(); });
  else
    bm::tweens().delayedCall(&obj(), 2.0f, [this] { juiceDone(); });
}

void JucierMachine::juiceDone() {
  // The fruit goes home. It is looked up again: one that left the slot meanwhile (its reset
  // took it elsewhere) is still sent home, and a fruit that is gone is skipped.
  if (auto* fruit = fruit_.get())
    if (auto* item = fruit->getComponent<Interactable>()) item->ResetMe();
  fruit_.reset();
  isEmpty = false;
  // The jug that was locked is unlocked, wherever it is now, so it can never stay stuck.
  if (auto* jug = jug_.get())
    if (auto* item = jug->getComponent<Interactable>()) item->isAllowToDrag = true;
  jug_.reset();
  if (auto* b = button.get()) b->flipX = false;
  if (auto* cap = Cap.get()) cap->setEnabled(true);
  if (auto* box = myCollider.get()) box->setEnabled(true);
  if (auto* ps = pouring.get())
    if (setLayer >= 0 && setLayer < static_cast<int>(ParticleColor.size()))
      ps->startColor = ParticleColor[static_cast<size_t>(setLayer)];
  juicing_ = false;
}

void JucierMachine::StartFilling() {
  if (isEmpty) return;
  rotateZShort(JUG.get(), -89, 0.2f);
  streaming_ = true;
  // The stream starts when the tilt is done, unless the pour ended during the tilt.
  bm::tweens().delayedCall(&obj(), 0.2f, [this] {
    if (!streaming_) return;
    if (auto* ps = pouring.get()) ps->play();
  });
  if (PourSound)
    if (auto* s = SoundManager::instance.get()) s->PlayLoop(PourSound);
}

void JucierMachine::StopFilling() {
  if (auto* ps = pouring.get()) ps->stop();
  if (streaming_ && PourSound)
    if (auto* s = SoundManager::instance.get()) s->StopLoop();
  streaming_ = false;
  rotateZShort(JUG.get(), 0, 0.1f);
}

void JucierMachine::EmptyMe() {
  auto* juice = juiceSprite();
  const float h = layerHeight(juice);
  if (h > 0)
    setLayerHeight(juice, h - kFlow * bm::gameTime().deltaTime());
  else
    isEmpty = true;
}

}  // namespace game
