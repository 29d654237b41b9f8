// Steady frames allocate nothing on the heap: the title, the hub, a talk and
// a cave walk each draw a few hundred frames in a 1280 x 720 window (the
// default, scaled) with every operator new and every SDL allocation counted.
// Its own executable: the counting operator new replaces the global one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "chat/chat_sub_state.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shot/scenes.hpp"
#include "support/harness.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t align) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;

void* SDLCALL countedSdlMalloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return sdlMalloc(size);
}
void* SDLCALL countedSdlCalloc(std::size_t count, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return sdlCalloc(count, size);
}
void* SDLCALL countedSdlRealloc(void* block, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return sdlRealloc(block, size);
}

// SDL's own mallocs (textures, surfaces, its render queue) go through ours from the start.
const bool sdlCounted = [] {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  return SDL_SetMemoryFunctions(countedSdlMalloc, countedSdlCalloc, countedSdlRealloc, sdlFree) == 0;
}();

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = countedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = countedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

constexpr int WARM_UP_FRAMES = 120;
constexpr int COUNTED_FRAMES = 300;

// The game in the default window, a frame at a time as the platform loop runs
// it: a step, then the frame drawn and shown.
class FrameAllocationTest : public ::testing::Test {
 protected:
  static Harness::Options windowed() {
    Harness::Options options;
    options.args = {"--window-width=1280", "--window-height=720"};
    return options;
  }

  void SetUp() override { ASSERT_TRUE(sdlCounted); }

  void frame() {
    harness_.step();
    harness_.game().draw();
    harness_.game().renderer().present();
  }

  // Runs the scene, warms up, then counts; between frames, `each` plays the
  // player (called with the frame number). Allocations per counted frame.
  template <class Each>
  double allocationsPerFrame(const std::string& scene, Each&& each) {
    shotScenes().at(scene).run(harness_);
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
      each(i);
      frame();
    }
    allocations = 0;
    counting = true;
    for (int i = 0; i < COUNTED_FRAMES; ++i) {
      each(WARM_UP_FRAMES + i);
      frame();
    }
    counting = false;
    return static_cast<double>(allocations.load()) / COUNTED_FRAMES;
  }

  Harness harness_{windowed()};
};

TEST_F(FrameAllocationTest, TitleIdle) {
  EXPECT_LT(allocationsPerFrame("title", [](int) {}), 1.0);
}

TEST_F(FrameAllocationTest, HubStanding) {
  EXPECT_LT(allocationsPerFrame("hub-respawn", [](int) {}), 1.0);
}

TEST_F(FrameAllocationTest, TalkShowingALine) {
  EXPECT_LT(allocationsPerFrame("portrait-talk", [](int) {}), 1.0);
  // Still in the talk: it was the talk that was counted.
  auto* level = harness_.stateAs<play::PlayState>();
  ASSERT_NE(level, nullptr);
  EXPECT_NE(dynamic_cast<chat::ChatSubState*>(level->subState()), nullptr);
}

TEST_F(FrameAllocationTest, WalkingACave) {
  // Left and right by turns, a second each way, kept alive through the enemies' hits.
  int held = 0;
  double fullHealth = 0, leftmost = 1e9, rightmost = -1e9;
  const double perFrame = allocationsPerFrame("level", [&](int i) {
    auto* level = harness_.stateAs<play::PlayState>();
    if (!level || !level->pobi) return;
    if (i == 0) fullHealth = level->pobi->health;
    level->pobi->health = fullHealth;
    if (i >= WARM_UP_FRAMES) {
      leftmost = std::min(leftmost, level->pobi->x);
      rightmost = std::max(rightmost, level->pobi->x);
    }
    if (i % 60 != 0) return;
    if (held) harness_.input().keyUp(held);
    held = (i / 60) % 2 ? engine::Key::LEFT : engine::Key::RIGHT;
    harness_.input().keyDown(held);
  });
  EXPECT_LT(perFrame, 1.0);
  // It was a walk through the level, not a game-over screen.
  auto* level = harness_.stateAs<play::PlayState>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->subState(), nullptr);
  EXPECT_GT(rightmost - leftmost, 64.0);
}

}  // namespace
