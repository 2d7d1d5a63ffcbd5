// Statics that must start fresh with every engine. The game's instances, locks, flags and
// event lists outlive scenes on purpose, but a fresh engine (Engine::reset(): between tests,
// at the program's end) must find them as a fresh program would. So each such static
// registers itself, on the line after its own definition, and cannot be forgotten:
//
//   static inline bool stop = false;
//   static inline bm::ResetWithEngine stopReset{stop};             // back to bool{}
//   static inline float reach = 2;
//   static inline bm::ResetWithEngine reachReset{reach, 2.0f};     // back to 2
//
// A static defined in a .cpp file registers the same way at namespace scope there, and
// state kept behind functions registers its reset function:
//   std::unique_ptr<Thing> Thing::instance;
//   static bm::ResetWithEngine thingReset{Thing::instance};
//   static bm::ResetWithEngine networksReset{&Networks::reset};
//
// tests/game/GameStaticsTest.cpp fails, naming file and field, for a `static inline` field
// of the game that has no registration beside it.
//
// Engine::reset() first tears the engine down (objects' onDestroy may still touch the
// statics), then runs every registered reset in registration order. The engine itself
// keeps no statics of this kind; the list is for the game.
#pragma once
#include <cstddef>
#include <functional>
#include <utility>

namespace bm {

// Adds a reset to the list (any code that needs more than "assign this value").
void addStaticReset(std::function<void()> reset);
// Runs the list (Engine::reset() does this; nothing else needs to).
void runStaticResets();
size_t staticResetCount();

class ResetWithEngine {
 public:
  // Back to a value-initialised T (false, 0, empty, no instance).
  template <class T>
  explicit ResetWithEngine(T& variable) {
    addStaticReset([&variable] { variable = T{}; });
  }
  // Back to the given value.
  template <class T, class V>
  ResetWithEngine(T& variable, V value) {
    addStaticReset([&variable, value] { variable = value; });
  }
  // Runs a reset function of the owner's (state kept behind functions).
  explicit ResetWithEngine(void (*reset)()) { addStaticReset(reset); }
};

}  // namespace bm
