// Start-up and the title screen's frame cost, with the real game headless.
// Goal: the first title frame under 0.2 s.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/game.hpp"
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

}  // namespace
