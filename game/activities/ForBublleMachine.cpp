// ForBublleMachine: the colour of the bubbles by the tag of what went in.
#include "game/activities/ForBublleMachine.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/activities/ApplianceHelpers.h"
#include "game/core/PlayMoments.h"

namespace game {

// Recolours a particle system when an object with one of four exact tags enters the trigger; any
// other tag changes nothing.
void ForBublleMachine::declareFields(bm::Fields<ForBublleMachine>& f) {
  f.field("myBubbles", &ForBublleMachine::myBubbles)
      .field("BlueColor", &ForBublleMachine::BlueColor)
      .field("RedColor", &ForBublleMachine::RedColor)
      .field("PurpleColor", &ForBublleMachine::PurpleColor)
      .field("GreenColor", &ForBublleMachine::GreenColor)
      .field("ColourSound", &ForBublleMachine::ColourSound);
}

void ForBublleMachine::onTriggerEnter(bm::Collider& other) {
  auto* ps = myBubbles.get();
  if (!ps) return;
  const auto& tag = other.obj().tag();
  const bm::Color* c = nullptr;
  if (tag == "Blue") c = &BlueColor;
  else if (tag == "Red") c = &RedColor;
  else if (tag == "Purple") c = &PurpleColor;
  else if (tag == "Green") c = &GreenColor;
  if (!c) return;
  // Must be compared before startColor is overwritten, or it would always come out false. With
  // blue bubbles, a second "Blue" object still plays the sound but reports no finished activity.
  const bool fresh = !(ps->startColor == *c);
  ps->startColor = *c;
  playEffect(ColourSound);
  if (fresh) PlayMoments::activityDone(ps->obj().position(), ActivityDone::bubblesRecoloured);
}

}  // namespace game
