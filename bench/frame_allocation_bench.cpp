// Heap allocations per steady frame (a step, then the frame drawn and shown)
// in the default 1280 x 720 window: the title, the hub, a talk and a cave
// walk, every operator new and every SDL allocation counted. Goal: none, and
// below one a frame on average (a new object may still allocate).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "shot/scenes.hpp"
#include "support/harness.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;

void* SDLCALL countedSdlMalloc(std::size_t size) {
  count();
  return sdlMalloc(size);
}
void* SDLCALL countedSdlCalloc(std::size_t n, std::size_t size) {
  count();
  return sdlCalloc(n, size);
}
void* SDLCALL countedSdlRealloc(void* block, std::size_t size) {
  count();
  return sdlRealloc(block, size);
}

const bool sdlCounted = [] {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  return SDL_SetMemoryFunctions(countedSdlMalloc, countedSdlCalloc, countedSdlRealloc, sdlFree) == 0;
}();

}  // namespace

void* operator new(std::size_t size) {
  count();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  count();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  count();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
// Every block comes from malloc, whichever operator new gave it.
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

// One scene's steady frames; `walk` holds left and right by turns, a second each.
void framesOf(benchmark::State& state, const std::string& scene, bool walk) {
  if (!sdlCounted) {
    state.SkipWithError("SDL's allocations cannot be counted");
    return;
  }
  Harness::Options options;
  options.args = {"--window-width=1280", "--window-height=720"};
  Harness h(options);
  shotScenes().at(scene).run(h);
  int frame = 0, held = 0;
  auto oneFrame = [&] {
    if (walk && frame % 60 == 0) {
      if (held) h.input().keyUp(held);
      held = (frame / 60) % 2 ? engine::Key::LEFT : engine::Key::RIGHT;
      h.input().keyDown(held);
    }
    ++frame;
    h.step();
    h.game().draw();
    h.game().renderer().present();
  };
  for (int i = 0; i < 120; ++i) oneFrame();
  allocations = 0;
  counting = true;
  for (auto _ : state) oneFrame();
  counting = false;
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations.load()) / static_cast<double>(state.iterations());
}

void BM_FrameAllocationsTitle(benchmark::State& state) {
  framesOf(state, "title", false);
}
void BM_FrameAllocationsHub(benchmark::State& state) {
  framesOf(state, "hub-respawn", false);
}
void BM_FrameAllocationsTalk(benchmark::State& state) {
  framesOf(state, "portrait-talk", false);
}
void BM_FrameAllocationsCaveWalk(benchmark::State& state) {
  framesOf(state, "level", true);
}
BENCHMARK(BM_FrameAllocationsTitle)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocationsHub)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocationsTalk)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocationsCaveWalk)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
