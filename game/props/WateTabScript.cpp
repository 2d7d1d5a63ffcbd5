// The taps' table: which knob, water and state each knob's name picks. The first tap's water
// stops as soon as it is closed; the others' stop once the knob is back.
#include "game/props/WateTabScript.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/core/SoundManager.h"
#include "game/props/PropSupport.h"

namespace game {
namespace {

// Pointers to members let one press handler serve all the knobs: a row picks the fields, and the
// handler applies them to whichever room and script it has.
struct TapRow {
  std::string_view knobName;
  bm::ObjectRef WashRoomRefernce::*knob;
  bm::Ref<bm::ParticleSystem> WashRoomRefernce::*running;
  bm::ObjectRef WashRoomRefernce::*water;
  float growSeconds;
  int WateTabScript::*state;
  bool stopsAtOnce;
};

// Names must equal the scene object's name exactly, or the press is ignored. The table has static
// lifetime, so tween callbacks can keep a plain pointer to a row.
const TapRow kTaps[] = {
    {"EllipseUpside1", &WashRoomRefernce::EllipseUpside1, &WashRoomRefernce::Particle1Water,
     &WashRoomRefernce::Water1, 3.0f, &WateTabScript::countEllipse1, true},
    {"EllipseUpside2", &WashRoomRefernce::EllipseUpside2, &WashRoomRefernce::Particle2Water,
     &WashRoomRefernce::Water2, 1.0f, &WateTabScript::countEllipse2, false},
    {"EllipseUpsideTub", &WashRoomRefernce::EllipseUpside3, &WashRoomRefernce::Particle3Water,
     &WashRoomRefernce::Water3, 1.0f, &WateTabScript::countEllipse3, false},
};

}  // namespace

void WateTabScript::declareFields(bm::Fields<WateTabScript>& f) {
  f.field("reference", &WateTabScript::reference)
      .field("countEllipse1", &WateTabScript::countEllipse1)
      .field("countEllipse2", &WateTabScript::countEllipse2)
      .field("countEllipse3", &WateTabScript::countEllipse3);
}

void WateTabScript::onStart() {
  // A room found in the world replaces the declared field's value; when none is found, that value
  // stays.
  if (auto* r = bm::world().findObjectOfType<WashRoomRefernce>()) reference = r;
}

void WateTabScript::onPointerDown() {
  const TapRow* row = nullptr;
  for (auto& t : kTaps)
    if (t.knobName == obj().name()) row = &t;
  if (!row) return;
  props::playEffect(&SoundManager::ThingTapSound);
  auto* ref = reference.get();
  if (!ref) return;
  auto* knob = (ref->*(row->knob)).get();
  // The callbacks run later, when the script or the room may be gone, so they hold handles and
  // check them again.
  bm::Ref<WateTabScript> self(this);
  bm::Ref<WashRoomRefernce> refRef(ref);
  const int state = this->*(row->state);
  if (state == 0) {
    if (!knob) return;
    bm::tweens().rotateLocal(knob, {0, 0, 90}, 0.5f).setEase(bm::Ease::Linear).onComplete([self, refRef, row] {
      auto* me = self.get();
      auto* r = refRef.get();
      if (!me || !r) return;
      if (auto* ps = (r->*(row->running)).get()) ps->play();
      auto* water = (r->*(row->water)).get();
      if (!water) {
        // With no water to grow, no second tween would set the state, so the tap counts as open
        // here.
        me->*(row->state) = 1;
        return;
      }
      // The state turns 1 only when growth ends: for the first tap, 0.5 s of turning plus 3 s of
      // growing, 3.5 s after the press.
      bm::tweens().scale(water, {1, 1, 1}, row->growSeconds).setEase(bm::Ease::Linear).onComplete([self, row] {
        if (auto* m = self.get()) m->*(row->state) = 1;
      });
    });
  } else if (state == 1) {
    props::playEffect(&SoundManager::ThingTapSound);
    // Comes before the knob check, so this water stops even when the knob is missing.
    if (row->stopsAtOnce)
      if (auto* ps = (ref->*(row->running)).get()) ps->stop();
    if (!knob) return;
    bm::tweens().rotateLocal(knob, {0, 0, 0}, 0.5f).setEase(bm::Ease::Linear).onComplete([self, refRef, row] {
      auto* me = self.get();
      auto* r = refRef.get();
      if (!me || !r) return;
      // The other taps keep running through the 0.5 s turn back.
      if (!row->stopsAtOnce)
        if (auto* ps = (r->*(row->running)).get()) ps->stop();
      me->*(row->state) = 0;
    });
  }
}

}  // namespace game
