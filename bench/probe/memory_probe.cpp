// Runs the game through its real start-up (every asset loaded behind the
// loading screen) and into a cave of the level given, in the default window,
// and prints the process's peak resident memory in kilobytes. A process of its
// own, so that nothing else a benchmark run did before counts.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/game.hpp"
#include "play/play_state.hpp"
#include "support/harness.hpp"

int main(int argc, char** argv) {
  const int levelNumber = argc > 1 ? std::atoi(argv[1]) : 10;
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
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
