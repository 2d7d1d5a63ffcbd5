// What the haunted props share: the guard against taps that a pop-up holds, the sound
// service's effects, fades, endless drifts, and the looping channels that two props may share.
//
// A looping channel of the sound service (bats, fire, owl, wind, television, creepy hand) may
// be started by more than one prop of a room: the bats at the window and the bat under the
// roof share the bats channel, two fires share the fire channel. Each prop that starts a loop
// holds it; the channel goes quiet only when the last holder lets go, so one prop coming to
// rest never silences another that is still busy.
#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace bm {
class SceneObject;
class SpriteRenderer;
class Tween;
}  // namespace bm

namespace game {

class SoundManager;

enum class PropLoop { Bat, Fire, Owl, Wind, Tv, CreepyHand };

namespace props {

// True while a pop-up holds the input (taps on props are ignored then).
bool uiHoldsInput();
// The diagnostic line most props write first.
void clickIndication();
void log(const char* line);
// Plays one of the sound service's clips once on its effect channel (nothing without one).
void playEffect(bm::AudioClipPtr SoundManager::*clip);
// The clip of the sound service, or none.
bm::AudioClipPtr clipOf(bm::AudioClipPtr SoundManager::*clip);

// `holder` starts (or keeps) the loop with `clip`; the channel takes the clip as the sound
// service's start operation does.
void holdLoop(PropLoop loop, const bm::Component* holder, const bm::AudioClipPtr& clip);
// `holder` lets go; the channel stops when nobody holds it any more.
void releaseLoop(PropLoop loop, const bm::Component* holder);
// How many props hold the loop now (for tests and the overlay).
int loopHolders(PropLoop loop);

bm::SpriteRenderer* spriteOf(const bm::ObjectRef& o);
// A linear fade of the object's sprite; a null tween target makes a harmless dead tween whose
// completion never runs, so a chain through it calls `then` at once instead.
void fadeThen(const bm::ObjectRef& o, float alpha, float seconds, std::function<void()> then);
// Runs fades one after the other (each linear), then `done`.
void fadeChain(std::vector<bm::ObjectRef> objects, float alpha, float seconds, std::function<void()> done);

// An endless drift (a cloud, a bug): a linear, speed-based move along one axis to
// `target`, started over from where it began each time it gets there.
enum class DriftAxis { X, Y };
void driftForever(bm::SceneObject& o, DriftAxis axis, float target, float speed);

}  // namespace props
}  // namespace game
