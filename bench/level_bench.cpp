// One draw of a cave level's view with the software renderer, at 1920 x 1080
// and scaled into the default 1280 x 720 window. The cost must not depend on
// the level's size nor on where the camera sits within a tile; goal: under 5 ms.
// A frame is timed up to the window: its present, with any scaling into the
// window, is part of it.
// Arguments: level, camera offset in tenths of a pixel, window height.
// The helpers that share a frame's pixel work run on other threads, so the
// time is the wall clock's. On a shared machine other work only ever adds
// time: with repetitions, "min" is the steadiest figure of a row's own cost,
// the median what it costs among the neighbours of the day; frame_ms, the
// middle frame of a repetition, leaves out the frames stalled outright.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/tilemap.hpp"
#include "play/play_state.hpp"
#include "shell/application_main.hpp"
#include "support/harness.hpp"

namespace {

void BM_DrawLevel(benchmark::State& state) {
  const int levelNumber = static_cast<int>(state.range(0));
  const double offset = static_cast<double>(state.range(1)) / 10.0;
  const int windowHeight = static_cast<int>(state.range(2));
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(windowHeight * 16 / 9),
                  "--window-height=" + std::to_string(windowHeight)};
  Harness h(options);
  auto made = std::make_unique<play::PlayState>(levelNumber);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  // Past any fade out of the screen before and the level's own fade in.
  h.stepUntil([&] { return h.state() == level && level->subState() == nullptr; }, 120);
  // The camera rests on a tile edge; the offset moves it within the tile.
  engine::Camera& camera = h.game().camera();
  camera.scroll = {std::floor(camera.scroll.x / 64) * 64 + offset,
                   std::floor(camera.scroll.y / 64) * 64 + offset};
  engine::Application& app = *ApplicationMain::application();
  // Each frame's own wall time too: a frame the machine's other work
  // stalled counts fully in the mean, but not in the middle frame.
  std::vector<double> frames;
  frames.reserve(4096);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    h.draw();
    app.present();
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (!frames.empty()) {
    const auto middle = frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2);
    std::nth_element(frames.begin(), middle, frames.end());
    state.counters["frame_ms"] = *middle;
  }
  state.counters["tiles"] = level->walls->lastDrawnTiles();
  state.counters["cells"] = static_cast<double>(level->roomWidth) * level->roomHeight;
}
BENCHMARK(BM_DrawLevel)
    ->ArgNames({"level", "offset_tenth_px", "window_h"})
    ->ArgsProduct({{1, 20, 50}, {0, 5, 10, 320, 630}, {1080, 720}})
    ->UseRealTime()
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The present alone: the drawn frame into the window, scaled when the window
// is not the game area's size.
void BM_PresentLevel(benchmark::State& state) {
  const int windowHeight = static_cast<int>(state.range(0));
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(windowHeight * 16 / 9),
                  "--window-height=" + std::to_string(windowHeight)};
  Harness h(options);
  auto made = std::make_unique<play::PlayState>(1);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  h.stepUntil([&] { return h.state() == level && level->subState() == nullptr; }, 120);
  h.draw();
  engine::Application& app = *ApplicationMain::application();
  for (auto _ : state) app.present();
}
BENCHMARK(BM_PresentLevel)->ArgNames({"window_h"})->Arg(1080)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
