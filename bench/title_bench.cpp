// Start-up and the title screen's frame cost, with the real game headless.
// Goals: the first title frame under 0.2 s; a shown frame where only Pobi
// moves costs a small part of one drawn whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "support/harness.hpp"

namespace {

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto h = std::make_unique<Harness>();
    h->step();
    h->draw();
    benchmark::DoNotOptimize(h->state());
    // Shutting the game down again is not part of starting it.
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TitleStep(benchmark::State& state) {
  Harness h;
  for (auto _ : state) h.step();
}
BENCHMARK(BM_TitleStep)->Unit(benchmark::kMicrosecond);

void BM_TitleDraw(benchmark::State& state) {
  Harness h;
  h.step();
  for (auto _ : state) h.draw();
}
BENCHMARK(BM_TitleDraw)->Unit(benchmark::kMillisecond);

// A shown title frame as the game loop makes it, step, draw and present, while
// Pobi walks and rests: drawn only where it changed (1) or whole (0).
void BM_TitleFrameShown(benchmark::State& state) {
  Harness h;
  engine::Renderer& r = h.game().renderer();
  r.setIncremental(state.range(0) != 0);
  long redrawn = 0, frames = 0;
  for (auto _ : state) {
    h.step();
    h.game().draw();
    r.present();
    redrawn += r.pixelsRedrawn();
    ++frames;
  }
  state.counters["redrawn_px"] = benchmark::Counter(static_cast<double>(redrawn) / std::max(frames, 1L));
}
BENCHMARK(BM_TitleFrameShown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
