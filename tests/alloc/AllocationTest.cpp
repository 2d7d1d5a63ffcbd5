// Steady frames allocate nothing. A phone game that takes memory from the heap every frame
// pays for it in stutter; once a room has warmed up (its lists grown to the size they need),
// a frame of it at rest and a frame of a child dragging an item about must not allocate.
// This program replaces the global allocation functions with counting ones; when a count
// is not zero it says where the first allocations came from.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/Setup.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameStatics.h"
#include "game/world/ItemMover.h"

namespace {

struct Counter {
  bool on = false;
  long count = 0;
  // Where the first few counted allocations came from (backtrace() itself allocates on its
  // first call only, which the test makes before counting).
  static constexpr int kKept = 4, kDepth = 24;
  void* where[kKept][kDepth];
  int depth[kKept];
};
Counter counter;

void* counted(std::size_t n) {
  if (counter.on) {
    counter.on = false;  // backtrace may call back in here
    if (counter.count < Counter::kKept)
      counter.depth[counter.count] = backtrace(counter.where[counter.count], Counter::kDepth);
    ++counter.count;
    counter.on = true;
  }
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace bm;

class AllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    void* warm[4];
    backtrace(warm, 4);  // loads what backtrace needs, outside the counted frames
    Engine::reset();
    game::resetGameStatics();
    std::filesystem::create_directories(data_);
    SetupOptions s;
    s.dataDir = data_.string();
    s.headless = true;
    s.seed = 3;
    setupEngine(s);
    std::string errors;
    ASSERT_TRUE(scenes().loadSceneNow("BedRoomScene", errors)) << errors;
  }
  void TearDown() override {
    Engine::reset();
    game::resetGameStatics();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  static void frame() { Engine::get().frame(Time::kFixedStep); }
  static Vec2 screenAt(Vec2 world) {
    const Vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }

  // Counts the allocations of `frames` calls of f; on a count above zero, prints where the
  // first ones came from.
  template <class F>
  long allocationsOver(int frames, F&& f) {
    counter.count = 0;
    counter.on = true;
    for (int i = 0; i < frames; ++i) f(i);
    counter.on = false;
    for (long i = 0; i < std::min<long>(counter.count, Counter::kKept); ++i) {
      std::fprintf(stderr, "allocation %ld of %ld:\n", i + 1, counter.count);
      backtrace_symbols_fd(counter.where[i], counter.depth[i], STDERR_FILENO);
    }
    return counter.count;
  }

  std::filesystem::path data_ = std::filesystem::temp_directory_path() / ("bm-alloc-" + std::to_string(::getpid()));
};

TEST_F(AllocationTest, BedroomAtRestAllocatesNothing) {
  for (int i = 0; i < 240; ++i) frame();  // starts, the camera settling, first idle loops
  EXPECT_EQ(allocationsOver(600, [](int) { frame(); }), 0);
}

TEST_F(AllocationTest, DraggingAnItemAboutAllocatesNothing) {
  SceneObject* ball = world().findPath("Floor/Ball");
  ASSERT_NE(ball, nullptr);
  const Vec2 start = ball->position().xy();
  input().touchDown(0, screenAt(start));
  frame();
  ASSERT_EQ(game::ItemMover::selectedItem.get(), ball);
  // To and fro across the room, over the bed, the table and the toy box, in 4 s a round.
  auto drag = [&](int i) {
    const float u = static_cast<float>(i % 240) / 240.0f;
    const float along = u < 0.5f ? 2 * u : 2 - 2 * u;
    input().touchMove(0, screenAt({start.x + (along - 0.5f) * 16, start.y + 1.5f * along}));
    frame();
  };
  for (int i = 0; i < 480; ++i) drag(i);  // two rounds: every list has grown to its size
  EXPECT_EQ(allocationsOver(600, drag), 0);
  EXPECT_EQ(game::ItemMover::selectedItem.get(), ball);
}

}  // namespace
