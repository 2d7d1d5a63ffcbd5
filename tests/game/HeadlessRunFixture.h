// A headless run of the real content for tests that play the game's own scenes: skipped
// when the build made no art, a fresh engine (seed 1) for each test, torn down after it.
//
//   class BedRoomTest : public HeadlessRunFixture<> {
//    protected:
//     BedRoomTest() : HeadlessRunFixture("bedroom") {}
//   };
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/Setup.h"
#include "engine/core/Engine.h"

template <class Base = ::testing::Test>
class HeadlessRunFixture : public Base {
 protected:
  // `label` names the run's throw-away settings folder.
  explicit HeadlessRunFixture(const char* label) : label_(label) {}

  void SetUp() override {
    if (!std::filesystem::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
      GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
    bm::SetupOptions s;
    s.seed = 1;
    run_.emplace(s, label_);
    ASSERT_TRUE(run_->ok());
  }
  void TearDown() override { run_.reset(); }
  // A fixture that goes on in its own SetUp checks first that the run started.
  bool started() const { return run_ && run_->ok(); }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }

  std::optional<bm::HeadlessSession> run_;

 private:
  const char* label_;
};
