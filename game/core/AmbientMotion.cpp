// Which motion is ambient, in one place (see AmbientMotion.h).
#include "game/core/AmbientMotion.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/activities/HintHand.h"
#include "game/flow/_1MainMenu.h"
#include "game/props/BlinkEffect.h"
#include "game/props/BugsMovement.h"
#include "game/props/CloudsMovement.h"
#include "game/props/DacingLights.h"
#include "game/world/ItemMover.h"

namespace game {

namespace {

// Looping clips that play by themselves from the start and never stop. A loop a tap
// starts (the bat's flutter, the owl's flap) is not among them: it is the child's.
constexpr const char* kIdleClips[] = {
    "ghost_float", "prop_flame_flicker", "pumpkin_glow", "prop_hand_wave", "loading_bob", "mg_dance",
    "char_idle",   "char_sit",           "char_lie",     "char_hold",
};

bool movesByItself(const bm::SceneObject& o) {
  return o.getComponent<CloudsMovement>() || o.getComponent<BugsMovement>() || o.getComponent<BlinkEffect>() ||
         o.getComponent<DacingLights>();
}

// The title's Play button and its exit pop-up's No button pulse for as long as the title shows.
bool titlePulse(const bm::SceneObject& o) {
  if (!o.getComponent<bm::Button>()) return false;
  for (auto* t : bm::world().findObjectsOfType<_1MainMenu>(true)) {
    if (t->PlayBtn && t->PlayBtn->object() == &o) return true;
    if (t->NoBtn && t->NoBtn->object() == &o) return true;
  }
  return false;
}

// The hint hand floats in and nods by itself once a room has gone untouched a while: it
// is the room's own idle motion, not something a child or the game set going.
bool hintHand(const bm::SceneObject& o) {
  for (auto* h : bm::world().findObjectsOfType<HintHand>(true)) {
    if (&h->obj() == &o) return true;
    if (auto* sr = h->hand.get(); sr && &sr->obj() == &o) return true;
  }
  return false;
}

bool idleClip(const bm::Animator& a) {
  const bm::AnimationClip* c = a.currentClip();
  if (!c) return false;
  for (const char* name : kIdleClips)
    if (c->name == name) return true;
  return false;
}

}  // namespace

bm::AmbientMotion ambientMotion() {
  bm::AmbientMotion m;
  m.tween = [](const bm::SceneObject& o) { return movesByItself(o) || titlePulse(o) || hintHand(o); };
  m.animation = [](const bm::Animator& a) { return idleClip(a); };
  // An effect the room starts with and loops for ever is part of the room; one the game
  // plays (a burst, a machine at work) is not.
  m.effect = [](const bm::ParticleSystem& p) { return p.playOnAwake && p.looping; };
  return m;
}

bool roomIsBusy() {
  // Not the drag lock: a pop-up that holds the input raises it too, and a pop-up standing
  // still is not motion. A dropped item settles by tweens, which count by themselves.
  if (ItemMover::selectedItem) return true;
  return bm::nonAmbientMotion(ambientMotion());
}

}  // namespace game
