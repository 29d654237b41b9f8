// What sharing a job's rows costs and saves: wall time and the whole
// process's CPU time of one job, alone and with helpers, by size; and a frame's
// few large jobs followed by the idle rest of a 60 Hz frame, whose CPU time is
// the game's cost per frame when nothing else happens.
// Goals: a shared job's CPU time no more than about twice its time alone; an
// idle frame's CPU time that of its jobs (helpers cost nothing while asleep).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/row_workers.hpp"

namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;

// A see-through dark veil over the rows, as a frame's fill does.
void veil(std::vector<std::uint32_t>& frame, int width, int begin, int end) {
  for (int y = begin; y < end; ++y) {
    std::uint32_t* row = frame.data() + static_cast<std::size_t>(y) * WIDTH;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      row[x] = ((p & 0xFEFEFEu) >> 1) + ((p & 0xFCFCFCu) >> 2);
    }
  }
}

void BM_RowJob(benchmark::State& state) {
  const int helpers = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  const int width = static_cast<int>(state.range(2));
  engine::RowWorkers workers(helpers);
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(WIDTH) * HEIGHT, 0x406080u);
  for (auto _ : state) {
    workers.run(rows, width, [&](int begin, int end) { veil(frame, width, begin, end); });
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["woken_per_job"] =
      benchmark::Counter(static_cast<double>(workers.helpersWoken()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RowJob)
    ->ArgNames({"helpers", "rows", "width"})
    ->ArgsProduct({{0, 3}, {64, 1080}, {200, 1920}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Three full-frame jobs, then the rest of a 60 Hz frame asleep.
void BM_FrameThenIdle(benchmark::State& state) {
  engine::RowWorkers workers(static_cast<int>(state.range(0)));
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(WIDTH) * HEIGHT, 0x406080u);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int job = 0; job < 3; ++job)
      workers.run(HEIGHT, WIDTH, [&](int begin, int end) { veil(frame, WIDTH, begin, end); });
    benchmark::DoNotOptimize(frame.data());
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
}
BENCHMARK(BM_FrameThenIdle)
    ->ArgName("helpers")
    ->Arg(0)
    ->Arg(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
