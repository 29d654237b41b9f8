// One draw of a cave level's view with the software renderer. The tile map draws
// only the cells in view, so a big level costs what a small one does.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/game.hpp"
#include "engine/tilemap.hpp"
#include "play/play_state.hpp"
#include "support/harness.hpp"

namespace {

void BM_DrawLevel(benchmark::State& state) {
  Harness h;
  auto made = std::make_unique<play::PlayState>(static_cast<int>(state.range(0)));
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  // Past any fade out of the screen before and the level's own fade in.
  h.stepUntil([&] { return h.state() == level && level->subState() == nullptr; }, 120);
  for (auto _ : state) h.draw();
  state.counters["tiles"] = level->walls->lastDrawnTiles();
  state.counters["cells"] = static_cast<double>(level->roomWidth) * level->roomHeight;
}
BENCHMARK(BM_DrawLevel)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
