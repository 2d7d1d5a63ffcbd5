// Statics registered with ResetWithEngine are back at their start values after
// Engine::reset(), and only after the engine's objects are gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"

using namespace bm;

namespace {

struct Holder {
  static inline bool lock = false;
  static inline ResetWithEngine lockReset{lock};
  static inline float reach = 2;
  static inline ResetWithEngine reachReset{reach, 2.0f};
  static inline std::vector<std::string> names;
  static inline ResetWithEngine namesReset{names};
  static inline std::unique_ptr<int> instance;
  static inline ResetWithEngine instanceReset{instance};
  static inline int seenAtDestroy = -1;  // not registered: the test reads it after a reset
};

// Frees the lock on its way out, as a behaviour that holds the hand does.
struct ClearsLockOnDestroy : Behaviour {
  void onDestroy() override {
    Holder::seenAtDestroy = Holder::lock ? 1 : 0;
    Holder::lock = true;  // a reset that ran before the teardown would leave this set
  }
};

TEST(StaticResetTest, AFreshEngineFindsRegisteredStaticsAtTheirStartValues) {
  Holder::lock = true;
  Holder::reach = 9;
  Holder::names = {"cup", "ball"};
  Holder::instance = std::make_unique<int>(3);
  Engine::reset();
  EXPECT_FALSE(Holder::lock);
  EXPECT_EQ(Holder::reach, 2.0f);
  EXPECT_TRUE(Holder::names.empty());
  EXPECT_EQ(Holder::instance, nullptr);
}

TEST(StaticResetTest, ResetsRunAfterTheObjectsAreGone) {
  auto* o = Engine::get().world().createObject("Hand");
  o->addComponent<ClearsLockOnDestroy>();
  Engine::get().frame(1.0f / 60);
  Holder::lock = true;
  Engine::reset();
  EXPECT_EQ(Holder::seenAtDestroy, 1) << "the object went before the reset";
  EXPECT_FALSE(Holder::lock) << "and what it wrote on its way out was reset too";
}

}  // namespace
