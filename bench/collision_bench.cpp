/*
 * Times the engine's collision calls on plain objects: group against group, within one group, a
 * group against a tilemap, the overlap passes of a cave step, and one object against a group.
 * Every test builds its objects and maps with a fixed seed before the timed loop, so runs repeat
 * exactly and only the collision calls are timed. The tilemap test puts every object back at its
 * start before each pass. The level-step test sets world bounds for its passes and resets them
 * when it ends.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/collision.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"

namespace {

constexpr int CELL = 64;
constexpr int MAP_CELLS = 60;  // a large cave level

// Objects scattered over the level, each having moved a few pixels this step.
void fill(engine::TypedGroup<engine::Object>& group, int count, double size, unsigned seed) {
  std::mt19937 rng(seed);
  // The upper bound keeps each square inside the 3840 px map: with size 48, x stays below 3792, so
  // the right edge stays below 3840.
  std::uniform_real_distribution<double> pos(0, MAP_CELLS * CELL - size), step(-4, 4);
  for (int i = 0; i < count; ++i) {
    const double x = pos(rng), y = pos(rng);
    auto o = std::make_unique<engine::Object>(x, y, size, size);
    // The last position lies up to 4 px away on each axis, so each object seems to have moved a
    // little this step.
    o->last = {x - step(rng), y - step(rng)};
    group.add(std::move(o));
  }
}

void BM_OverlapGroupAgainstGroup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::TypedGroup<engine::Object> sprites, others;
  fill(sprites, count, 48, 1);
  fill(others, count, 64, 2);
  int pairs = 0;
  for (auto _ : state) {
    // Cleared on every iteration, so the counter shows the pairs of one pass rather than a running
    // sum.
    pairs = 0;
    benchmark::DoNotOptimize(
        engine::Collision::overlap(sprites, others, [&](engine::Object*, engine::Object*) { ++pairs; }));
  }
  state.counters["pairs"] = pairs;
}
BENCHMARK(BM_OverlapGroupAgainstGroup)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapWithinGroup(benchmark::State& state) {
  engine::TypedGroup<engine::Object> group;
  fill(group, static_cast<int>(state.range(0)), 64, 3);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Collision::overlap(group));
}
BENCHMARK(BM_OverlapWithinGroup)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CollideGroupWithTilemap(benchmark::State& state) {
  std::vector<int> data(MAP_CELLS * MAP_CELLS);
  std::mt19937 rng(4);
  // About one cell in three is solid.
  for (int& v : data) v = rng() % 3 == 0 ? 1 : 0;
  engine::Tilemap map;
  map.loadMapFromArray(data, MAP_CELLS, MAP_CELLS, "", CELL, CELL, 0, 0, 1);
  engine::TypedGroup<engine::Object> group;
  fill(group, static_cast<int>(state.range(0)), 48, 5);
  std::vector<engine::Point> start;
  for (auto* o : group.members()) start.push_back({o->x, o->y});
  for (auto _ : state) {
    // The positions are restored with the clock paused, so every timed pass starts from the same
    // layout.
    state.PauseTiming();
    for (std::size_t i = 0; i < start.size(); ++i) {
      group.members()[i]->x = start[i].x;
      group.members()[i]->y = start[i].y;
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine::Collision::collide(group, &map));
  }
}
BENCHMARK(BM_CollideGroupWithTilemap)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The overlap passes of one cave step over a level-10 sized map (220 x 220
// cells) holding N objects: half walkers, a quarter bombs, a quarter blast
// segments. Goal: linear in N (see the fitted O(N)), no jump between sizes.
void BM_LevelCollisionStep(benchmark::State& state) {
  constexpr int SIDE = 220;
  const int count = static_cast<int>(state.range(0));
  std::mt19937 rng(9);
  std::vector<int> data(SIDE * SIDE);
  for (int& v : data) v = rng() % 4 == 0 ? 1 : 0;
  engine::Tilemap map;
  map.loadMapFromArray(data, SIDE, SIDE, "", CELL, CELL, 0, 0, 1);
  engine::TypedGroup<engine::Object> walkers, bombs, blasts;
  std::uniform_int_distribution<int> cell(1, SIDE - 2);
  auto scatter = [&](engine::TypedGroup<engine::Object>& group, int n, double size, bool moving) {
    for (int i = 0; i < n; ++i) {
      // Each object is centred in an interior cell: a size-48 object in cell 5 sits at 5 × 64 + 8
      // = 328. Cells run from 1 to 218, so the border cells stay empty.
      const double x = cell(rng) * CELL + (CELL - size) / 2, y = cell(rng) * CELL + (CELL - size) / 2;
      auto o = std::make_unique<engine::Object>(x, y, size, size);
      // Walkers moved 2 px to the right this step and can be pushed. Bombs and blasts stand still
      // and are immovable.
      o->last = moving ? engine::Point{x - 2, y} : engine::Point{x, y};
      o->immovable = !moving;
      group.add(std::move(o));
    }
  };
  // The counts use integer division: 250 objects give 125 walkers, 62 bombs and 62 blasts.
  scatter(walkers, count / 2, 48, true);
  scatter(bombs, count / 4, 64, false);
  scatter(blasts, count / 4, 64, false);
  engine::Object player(SIDE / 2 * CELL, SIDE / 2 * CELL, 48, 48);
  // The bounds cover the whole 14080 px map. They are reset after the loop, so benchmarks that run
  // later see the default bounds.
  engine::Collision::setWorldBounds({0, 0, SIDE * CELL, SIDE * CELL});
  for (auto _ : state) {
    using engine::Collision;
    Collision::overlap(&player, &walkers);
    Collision::overlap(&player, &blasts);
    Collision::overlap(&player, &bombs);
    Collision::overlap(walkers);
    Collision::overlap(walkers, bombs);
    Collision::overlap(walkers, blasts);
    Collision::overlap(bombs, &map);
  }
  engine::Collision::resetWorldBounds();
  state.SetComplexityN(count);
}
BENCHMARK(BM_LevelCollisionStep)
    ->ArgName("objects")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The player alone against a group of N: no grid is built for one object.
void BM_OverlapOneObjectAgainstGroup(benchmark::State& state) {
  engine::TypedGroup<engine::Object> others;
  fill(others, static_cast<int>(state.range(0)), 64, 11);
  // The player sits at the middle of the map, at 1920, 1920.
  engine::Object player(MAP_CELLS * CELL / 2.0, MAP_CELLS * CELL / 2.0, 48, 48);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Collision::overlap(&player, &others));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OverlapOneObjectAgainstGroup)
    ->ArgName("group")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
