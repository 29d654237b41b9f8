// Heap allocations per steady frame (a step, then the frame drawn and shown)
// in the default 1280 x 720 window: the title, the hub, a talk and a cave
// walk, every operator new and every SDL allocation counted. Goal: none, and
// below one a frame on average (a new object may still allocate).
#include <benchmark/benchmark.h>

#include <string>

#include "alloc/allocation_counter.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "shot/scenes.hpp"
#include "support/harness.hpp"

namespace {

// One scene's steady frames; `walk` holds left and right by turns, a second each.
void framesOf(benchmark::State& state, const std::string& scene, bool walk) {
  if (!allocation_counter::sdlCounted()) {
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
  allocation_counter::start();
  for (auto _ : state) oneFrame();
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocation_counter::stop()) / static_cast<double>(state.iterations());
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
