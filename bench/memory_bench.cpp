// Peak resident memory of the game through its real start-up (every asset
// loaded behind the loading screen) and into a level-10 cave, in the default
// 1280 x 720 window. Goal: under 150 MB. Measured in a child process, so the
// figure is the game's own and not the benchmark runner's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "engine/game.hpp"
#include "play/play_state.hpp"
#include "support/harness.hpp"

namespace {

long peakKilobytesOfLevelRun(int levelNumber) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    long peak = -1;
    {
      Harness::Options options;
      options.args = {};
      Harness h(options);
      h.step(2);
      h.draw();
      h.game().switchState(std::make_unique<play::PlayState>(levelNumber));
      // Into the level, then a few seconds of it with frames drawn.
      for (int i = 0; i < 300; ++i) {
        h.step();
        if (i % 4 == 0) h.draw();
      }
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      peak = usage.ru_maxrss;
    }
    const ssize_t written = write(fds[1], &peak, sizeof peak);
    _exit(written == sizeof peak ? 0 : 1);
  }
  close(fds[1]);
  long peak = -1;
  if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

void BM_PeakMemoryAtLevel(benchmark::State& state) {
  long peak = -1;
  for (auto _ : state) peak = peakKilobytesOfLevelRun(static_cast<int>(state.range(0)));
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryAtLevel)->ArgName("level")->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
