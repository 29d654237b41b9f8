/*
 * Replaces every global operator new and delete with malloc-based versions. During static start-up
 * it also routes SDL's malloc, calloc and realloc through counting wrappers. Each allocation bumps
 * one shared atomic counter while the counting flag is on. start zeroes the counter and turns
 * counting on, and stop turns it off and returns the total, so a test reads the allocations made
 * between the two calls. Frees are never counted.
 */
#include "alloc/allocation_counter.hpp"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

void* counted(std::size_t size) {
  count();
  // A zero-byte request still gets a distinct non-null block, as operator new must return.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align) {
  count();
  const auto a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at an
  // alignment of 64 becomes 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

// SDL's own functions are saved so each wrapper can pass its call on. free is handed back
// unchanged, since frees are not counted.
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

// SDL's own mallocs (textures, surfaces, its render queue) go through ours from the start.
const bool sdlCountedAtStart = [] {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  // This runs during static initialisation. SDL_SetMemoryFunctions returns 0 on success, and that
  // result becomes sdlCounted.
  return SDL_SetMemoryFunctions(countedSdlMalloc, countedSdlCalloc, countedSdlRealloc, sdlFree) == 0;
}();

}  // namespace

namespace allocation_counter {

bool sdlCounted() {
  return sdlCountedAtStart;
}

void start() {
  allocations = 0;
  counting = true;
}

long stop() {
  counting = false;
  return allocations.load();
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return countedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return countedAligned(size, align);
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
