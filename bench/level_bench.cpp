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
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/tilemap.hpp"
#include "play/play_state.hpp"
#include "shell/application_main.hpp"
#include "support/harness.hpp"

namespace {

Harness::Options windowOptions(int windowHeight) {
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(windowHeight * 16 / 9),
                  "--window-height=" + std::to_string(windowHeight)};
  return options;
}

// Switches to the level and steps past any fade out of the screen before and
// the level's own fade in; the camera then rests on a tile edge.
play::PlayState* enterLevel(Harness& h, int levelNumber) {
  auto made = std::make_unique<play::PlayState>(levelNumber);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  h.stepUntil([&] { return h.state() == level && level->subState() == nullptr; }, 120);
  engine::Camera& camera = h.game().camera();
  camera.scroll = {std::floor(camera.scroll.x / 64) * 64, std::floor(camera.scroll.y / 64) * 64};
  return level;
}

// One frame up to the window, in milliseconds of the wall clock.
double timeFrame(Harness& h) {
  const auto start = std::chrono::steady_clock::now();
  h.draw();
  ApplicationMain::application()->present();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double middleOf(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void BM_DrawLevel(benchmark::State& state) {
  const int levelNumber = static_cast<int>(state.range(0));
  const double offset = static_cast<double>(state.range(1)) / 10.0;
  Harness h(windowOptions(static_cast<int>(state.range(2))));
  play::PlayState* level = enterLevel(h, levelNumber);
  // The offset moves the camera within the tile.
  engine::Point& scroll = h.game().camera().scroll;
  scroll = {scroll.x + offset, scroll.y + offset};
  // Each frame's own wall time too: a frame the machine's other work
  // stalled counts fully in the mean, but not in the middle frame.
  std::vector<double> frames;
  frames.reserve(4096);
  for (auto _ : state) frames.push_back(timeFrame(h));
  if (!frames.empty()) state.counters["frame_ms"] = middleOf(frames);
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

// BM_DrawLevel's rows side by side in one run. The machine's other work
// comes and goes over seconds, so the rows take turns: the levels visit by
// visit, and within a visit the camera offsets frame by frame. Every visit
// of a level makes the same cave. Other work only ever adds time, so a
// row's own cost is taken from its fastest frames (the mean of the fastest
// tenth); spread_pct is how far the dearest row lies above the cheapest
// (goal: within 10), middle_spread_pct the same for each row's middle frame.
// The label gives each level's cheapest and dearest row, in ms.
void BM_DrawLevelSpread(benchmark::State& state) {
  constexpr int LEVELS[] = {1, 20, 50};
  constexpr double OFFSETS[] = {0.0, 0.5, 1.0, 32.0, 63.0};
  constexpr int VISITS = 48;
  constexpr int ROUNDS = 16;
  Harness h(windowOptions(static_cast<int>(state.range(0))));
  std::vector<std::vector<double>> frames(std::size(LEVELS) * std::size(OFFSETS));
  for (auto _ : state) {
    for (int visit = 0; visit < VISITS; ++visit) {
      for (std::size_t l = 0; l < std::size(LEVELS); ++l) {
        state.PauseTiming();
        engine::Random::global().seed(static_cast<std::uint64_t>(LEVELS[l]));
        enterLevel(h, LEVELS[l]);
        const engine::Point edge = h.game().camera().scroll;
        state.ResumeTiming();
        for (int round = 0; round < ROUNDS; ++round) {
          for (std::size_t o = 0; o < std::size(OFFSETS); ++o) {
            h.game().camera().scroll = {edge.x + OFFSETS[o], edge.y + OFFSETS[o]};
            frames[l * std::size(OFFSETS) + o].push_back(timeFrame(h));
          }
        }
      }
    }
  }
  std::vector<double> fastest, middles;
  for (std::vector<double>& row : frames) {
    middles.push_back(middleOf(row));
    // The mean of its fastest tenth: steadier than its one fastest frame.
    const auto tenth = row.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, row.size() / 10));
    std::nth_element(row.begin(), tenth - 1, row.end());
    fastest.push_back(std::accumulate(row.begin(), tenth, 0.0) / static_cast<double>(tenth - row.begin()));
  }
  const auto [low, high] = std::minmax_element(fastest.begin(), fastest.end());
  const auto [middleLow, middleHigh] = std::minmax_element(middles.begin(), middles.end());
  state.counters["cheapest_ms"] = *low;
  state.counters["dearest_ms"] = *high;
  state.counters["spread_pct"] = (*high / *low - 1) * 100;
  state.counters["middle_spread_pct"] = (*middleHigh / *middleLow - 1) * 100;
  std::string label;
  for (std::size_t l = 0; l < std::size(LEVELS); ++l) {
    const auto first = fastest.begin() + static_cast<std::ptrdiff_t>(l * std::size(OFFSETS));
    const auto [levelLow, levelHigh] = std::minmax_element(first, first + std::size(OFFSETS));
    char part[64];
    std::snprintf(part, sizeof part, "%sL%d %.3f-%.3f", label.empty() ? "" : " ", LEVELS[l], *levelLow,
                  *levelHigh);
    label += part;
  }
  state.SetLabel(label);
}
BENCHMARK(BM_DrawLevelSpread)
    ->ArgNames({"window_h"})
    ->Arg(1080)
    ->Arg(720)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The present alone: the drawn frame into the window, scaled when the window
// is not the game area's size.
void BM_PresentLevel(benchmark::State& state) {
  const int windowHeight = static_cast<int>(state.range(0));
  Harness h(windowOptions(windowHeight));
  enterLevel(h, 1);
  h.draw();
  engine::Application& app = *ApplicationMain::application();
  for (auto _ : state) app.present();
}
BENCHMARK(BM_PresentLevel)->ArgNames({"window_h"})->Arg(1080)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
