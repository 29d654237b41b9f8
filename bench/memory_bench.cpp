// Peak resident memory of the game through its real start-up (every asset
// loaded behind the loading screen) and into a level-10 cave, in the default
// 1280 x 720 window. Goal: under 120 MB. Measured in a fresh process of its
// own (bench/probe), so the figure is the game's alone, not what the
// benchmarks run before it left in this one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

long peakKilobytesOfLevelRun(int levelNumber) {
  const std::string command = "'" + std::string(POBI_MEMORY_PROBE) + "' " + std::to_string(levelNumber);
  FILE* probe = popen(command.c_str(), "r");
  if (!probe) return -1;
  long peak = -1;
  if (std::fscanf(probe, "%ld", &peak) != 1) peak = -1;
  if (pclose(probe) != 0) peak = -1;
  return peak;
}

void BM_PeakMemoryAtLevel(benchmark::State& state) {
  long peak = -1;
  for (auto _ : state) peak = peakKilobytesOfLevelRun(static_cast<int>(state.range(0)));
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryAtLevel)->ArgName("level")->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
