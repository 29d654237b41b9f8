// Making a level's map: three cave matrices laid over each other. Cost should
// grow with the number of cells only.
#include <benchmark/benchmark.h>

#include "engine/random.hpp"
#include "play/play_state.hpp"

namespace {

// Largest room of a level: sides drawn up to 20 x level + 20 (at least 50).
int largestSide(int level) {
  return level == 1 ? 50 : 20 * level + 20;
}

void BM_GenerateMap(benchmark::State& state) {
  const int side = largestSide(static_cast<int>(state.range(0)));
  engine::Random::global().seed(1);
  for (auto _ : state) {
    auto map = play::PlayState::generateMap(side, side);
    benchmark::DoNotOptimize(map.data());
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(side) * side);
  state.counters["cells"] = static_cast<double>(side) * side;
}
// Levels 1, 10 (220 x 220) and 50 (1020 x 1020).
BENCHMARK(BM_GenerateMap)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
